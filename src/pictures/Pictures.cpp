#include "pictures/Pictures.h"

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

QIcon NamedPicture(const QString &name)
{
    const Picture *picture = findPicture(name);
    if (!picture)
        return QIcon();

    QIcon icon;
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(NamedPixmap(name, picture->size, ratio));
    // The program's icon is asked for at many sizes (tray, window list, menus,
    // desktop); drawing each size from the SVG keeps them sharp.
    if (&picture->name == &PictureName::AppIcon) {
        for (const int side : {16, 22, 24, 48, 64, 128, 256})
            icon.addPixmap(NamedPixmap(name, QSize(side, side)));
    }
    return icon;
}
