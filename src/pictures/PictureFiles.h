#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The program's pictures as files: each SVG in resources/icons and the size it was drawn for.
struct PictureFile {
    const char *stem; // resources/icons/<stem>.svg
    QSize size;
};

inline constexpr QSize GlyphSize(16, 16);
inline constexpr QSize ButtonSize(20, 20);
inline constexpr QSize BannerSize(88, 31);
inline constexpr QSize AppIconSize(32, 32);

inline constexpr PictureFile PictureFiles[] = {
    {"upbmp", GlyphSize},       {"downbmp", GlyphSize},      {"close", GlyphSize},
    {"todo_alarm", GlyphSize},  {"todo_info", GlyphSize},    {"todo_blank", GlyphSize},
    {"page_todo", GlyphSize},   {"page_done", GlyphSize},    {"banner", BannerSize},
    {"karvel", AppIconSize},    {"btn_new", ButtonSize},     {"btn_modify", ButtonSize},
    {"btn_done", ButtonSize},   {"btn_delete", ButtonSize},  {"btn_restore", ButtonSize},
    {"btn_detail", ButtonSize}, {"btn_deldone", ButtonSize}, {"btn_export", ButtonSize},
    {"btn_option", ButtonSize}, {"btn_help", ButtonSize},    {"btn_about", ButtonSize},
};

// The sizes, in pixels, a picture is drawn at on a screen of one pixel per unit: its own,
// a button's picture in a button's 16-pixel icon room, the program's icon at the sizes a
// notification area asks for.
inline QList<QSize> UsualPixelSizes(const PictureFile &file)
{
    QList<QSize> sizes{file.size};
    if (file.size == ButtonSize)
        sizes.append(GlyphSize);
    if (file.size == AppIconSize)
        sizes << QSize(16, 16) << QSize(22, 22) << QSize(24, 24) << QSize(48, 48);
    return sizes;
}

// The SVG file drawn into an image of `pixels`, kept in proportion and centred (on whole
// pixels), on transparency; a null image when the file does not read or Qt's SVG image plugin
// is missing.
QImage DrawPicture(const QString &svgFile, QSize pixels);

// The picture drawn at the build for that file stem and size, or null: the same pixels
// DrawPicture gives, without reading the SVG.
QImage DrawnAtBuild(const char *stem, QSize pixels);
