/*
 * Looks up the program's pictures by name and draws them from their SVG resources, or takes the
 * copy drawn at the build when one exists for the size. A static table pairs each PictureName
 * string with its PictureFiles entry. findPicture searches that table, and NamedPixmap turns a
 * logical size and pixel ratio into device pixels before drawing. NamedPicture wraps a table entry
 * in a PictureEngine, which calls NamedPixmap lazily, once for each device-pixel size, and keeps
 * the results in a plain QIcon.
 */
#include "pictures/Pictures.h"

#include "pictures/PictureFiles.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

// Holds references into the static PictureName strings and PictureFiles entries, so a Picture
// copies no text and stays valid for the whole run.
struct Picture {
    const QString &name;
    const PictureFile &file;
    QSize size() const { return file.size; }
    QString path() const
    {
        return QStringLiteral(":/icons/") + QLatin1String(file.stem) + QStringLiteral(".svg");
    }
};

// The table is built on the first call. A name and a file are matched only by their position, so
// an entry added to PictureFiles needs its name at the same index here.
const std::array<Picture, std::size(PictureFiles)> &pictures()
{
    // In the order of PictureFiles.
    static const std::array<Picture, std::size(PictureFiles)> table{{
        {PictureName::UpBmp, PictureFiles[0]},       {PictureName::DownBmp, PictureFiles[1]},
        {PictureName::Close, PictureFiles[2]},       {PictureName::TodoAlarm, PictureFiles[3]},
        {PictureName::TodoInfo, PictureFiles[4]},    {PictureName::TodoBlank, PictureFiles[5]},
        {PictureName::PageTodo, PictureFiles[6]},    {PictureName::PageDone, PictureFiles[7]},
        {PictureName::Banner, PictureFiles[8]},      {PictureName::AppIcon, PictureFiles[9]},
        {PictureName::BtnNew, PictureFiles[10]},     {PictureName::BtnModify, PictureFiles[11]},
        {PictureName::BtnDone, PictureFiles[12]},    {PictureName::BtnDelete, PictureFiles[13]},
        {PictureName::BtnRestore, PictureFiles[14]}, {PictureName::BtnDetail, PictureFiles[15]},
        {PictureName::BtnDelDone, PictureFiles[16]}, {PictureName::BtnExport, PictureFiles[17]},
        {PictureName::BtnOption, PictureFiles[18]},  {PictureName::BtnHelp, PictureFiles[19]},
        {PictureName::BtnAbout, PictureFiles[20]},
    }};
    return table;
}

// A linear, case-insensitive search over the table, so "upbmp" and "UPBMP" both find the first
// entry.
const Picture *findPicture(const QString &name)
{
    for (const Picture &picture : pictures()) {
        if (picture.name.compare(name, Qt::CaseInsensitive) == 0)
            return &picture;
    }
    return nullptr;
}

} // namespace

QStringList PictureNames()
{
    QStringList names;
    for (const Picture &picture : pictures())
        names.append(picture.name);
    return names;
}

QSize PictureSize(const QString &name)
{
    const Picture *picture = findPicture(name);
    return picture ? picture->size() : QSize();
}

// The pixel size is rounded from the logical size times the ratio: for example, 16 x 16 at a ratio
// of 1.25 gives 20 x 20 pixels.
QPixmap NamedPixmap(const QString &name, QSize logicalSize, qreal devicePixelRatio)
{
    const Picture *picture = findPicture(name);
    if (!picture || logicalSize.isEmpty() || devicePixelRatio <= 0)
        return QPixmap();

    const QSize pixels(qRound(logicalSize.width() * devicePixelRatio),
                       qRound(logicalSize.height() * devicePixelRatio));
    // Drawn at the build where the size is a usual one; else from the SVG now.
    QImage image = DrawnAtBuild(picture->file.stem, pixels);
    if (image.isNull())
        image = DrawPicture(picture->path(), pixels);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, painting the pixmap covers logicalSize again rather than its full pixel
    // count.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace {

// Draws a picture only when it is first shown, at the pixel ratio it is shown at, and keeps
// what it drew. A picture is drawn at its own size (a smaller one when asked for less); the
// program's icon at every size it is asked for. The other modes (disabled, selected) come
// from the drawn pixmap as for any icon.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(const Picture &picture) : m_picture(picture) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Qt 6.4 asks for `size` in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        if (scale <= 0)
            return QPixmap();
        // Example: a button asked for 40 x 40 device pixels at scale 2 gives a logical request of
        // 20 x 20, and actualSize keeps it at 20 x 20.
        const QSize logical = actualSize((QSizeF(size) / scale).toSize(), mode, state);
        if (logical.isEmpty())
            return QPixmap();
        const QSize pixels = logical * scale;
        // m_drawn records each device-pixel size already asked for, so a size is drawn at most
        // once. A size whose drawing came back null is still recorded, and it is not drawn again.
        if (!m_drawn.contains(pixels)) {
            m_drawn.append(pixels);
            m_pixmaps.addPixmap(NamedPixmap(m_picture.name, logical, scale));
        }
        // QIcon picks the best of the pixmaps added so far and derives the disabled or selected
        // look from it.
        return m_pixmaps.pixmap(logical, scale, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Uses the ratio of the device being painted on, so the pixmap has that device's own
        // pixels.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        // A picture smaller than the rect is centred in it: a 16 x 16 glyph in a 20 x 20 rect
        // lands 2 pixels in from the left and from the top.
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

    // The program's icon is squared to the smaller side asked for. Any other picture never grows
    // past its own size and keeps its proportions, so a 20 x 20 button asked for 16 x 16 gives 16
    // x 16, and a glyph asked for 32 x 32 stays 16 x 16.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (isAppIcon()) {
            const int side = qMin(size.width(), size.height());
            return QSize(side, side);
        }
        return m_picture.size().boundedTo(size).isEmpty()
                   ? QSize()
                   : m_picture.size().scaled(m_picture.size().boundedTo(size), Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        if (isAppIcon())
            return {QSize(16, 16), QSize(22, 22), QSize(24, 24),   QSize(32, 32),
                    QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)};
        return {m_picture.size()};
    }

    // The copy refers to the same table entry and carries the pixmaps drawn so far.
    QIconEngine *clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("KarvelPicture"); }

private:
    // Compares addresses rather than text, so only the entry built from PictureName::AppIcon
    // counts.
    bool isAppIcon() const { return &m_picture.name == &PictureName::AppIcon; }

    const Picture &m_picture;
    QList<QSize> m_drawn;
    QIcon m_pixmaps;
};

} // namespace

QIcon NamedPicture(const QString &name)
{
    const Picture *picture = findPicture(name);
    if (!picture)
        return QIcon();
    // QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(*picture));
}
