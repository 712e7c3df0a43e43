#include "pictures/Pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

namespace {

struct Picture {
    const QString &name;
    const char *path;
    QSize size;
};

const std::array<Picture, 21> &pictures()
{
    static const QSize glyph(16, 16);
    static const QSize button(20, 20);
    static const std::array<Picture, 21> table{{
        {PictureName::UpBmp, ":/icons/upbmp.svg", glyph},
        {PictureName::DownBmp, ":/icons/downbmp.svg", glyph},
        {PictureName::Close, ":/icons/close.svg", glyph},
        {PictureName::TodoAlarm, ":/icons/todo_alarm.svg", glyph},
        {PictureName::TodoInfo, ":/icons/todo_info.svg", glyph},
        {PictureName::TodoBlank, ":/icons/todo_blank.svg", glyph},
        {PictureName::PageTodo, ":/icons/page_todo.svg", glyph},
        {PictureName::PageDone, ":/icons/page_done.svg", glyph},
        {PictureName::Banner, ":/icons/banner.svg", QSize(88, 31)},
        {PictureName::AppIcon, ":/icons/karvel.svg", QSize(32, 32)},
        {PictureName::BtnNew, ":/icons/btn_new.svg", button},
        {PictureName::BtnModify, ":/icons/btn_modify.svg", button},
        {PictureName::BtnDone, ":/icons/btn_done.svg", button},
        {PictureName::BtnDelete, ":/icons/btn_delete.svg", button},
        {PictureName::BtnRestore, ":/icons/btn_restore.svg", button},
        {PictureName::BtnDetail, ":/icons/btn_detail.svg", button},
        {PictureName::BtnDelDone, ":/icons/btn_deldone.svg", button},
        {PictureName::BtnExport, ":/icons/btn_export.svg", button},
        {PictureName::BtnOption, ":/icons/btn_option.svg", button},
        {PictureName::BtnHelp, ":/icons/btn_help.svg", button},
        {PictureName::BtnAbout, ":/icons/btn_about.svg", button},
    }};
    return table;
}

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
    return picture ? picture->size : QSize();
}

QPixmap NamedPixmap(const QString &name, QSize logicalSize, qreal devicePixelRatio)
{
    const Picture *picture = findPicture(name);
    if (!picture || logicalSize.isEmpty() || devicePixelRatio <= 0)
        return QPixmap();

    QSvgRenderer renderer(QString::fromLatin1(picture->path));
    if (!renderer.isValid())
        return QPixmap();
    // A picture asked for at another shape keeps its proportions, centred.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);

    const QSize pixels(qRound(logicalSize.width() * devicePixelRatio),
                       qRound(logicalSize.height() * devicePixelRatio));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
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
        const QSize logical = actualSize((QSizeF(size) / scale).toSize(), mode, state);
        if (logical.isEmpty())
            return QPixmap();
        const QSize pixels = logical * scale;
        if (!m_drawn.contains(pixels)) {
            m_drawn.append(pixels);
            m_pixmaps.addPixmap(NamedPixmap(m_picture.name, logical, scale));
        }
        return m_pixmaps.pixmap(logical, scale, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (isAppIcon()) {
            const int side = qMin(size.width(), size.height());
            return QSize(side, side);
        }
        return m_picture.size.boundedTo(size).isEmpty()
                   ? QSize()
                   : m_picture.size.scaled(m_picture.size.boundedTo(size), Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        if (isAppIcon())
            return {QSize(16, 16), QSize(22, 22), QSize(24, 24),   QSize(32, 32),
                    QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)};
        return {m_picture.size};
    }

    QIconEngine *clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("KarvelPicture"); }

private:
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
    return QIcon(new PictureEngine(*picture));
}
