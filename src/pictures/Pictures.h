#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's own pictures, compiled in as SVG and looked up by name.
namespace PictureName {
// Roll button of the bar: shown while unrolled (rolls up) and while rolled up.
inline const QString UpBmp = QStringLiteral("UPBMP");
inline const QString DownBmp = QStringLiteral("downbmp");
inline const QString Close = QStringLiteral("CLOSE");
// Task pictures, in image-list order: armed reminder, no reminder, flash-off phase.
inline const QString TodoAlarm = QStringLiteral("TODO_ALARM");
inline const QString TodoInfo = QStringLiteral("TODO_INFO");
inline const QString TodoBlank = QStringLiteral("TODO_BLANK");
// Tab pictures of the "Todo" and "Done" pages.
inline const QString PageTodo = QStringLiteral("PAGE_TODO");
inline const QString PageDone = QStringLiteral("PAGE_DONE");
// The 88 x 31 banner at the bottom left of the main window.
inline const QString Banner = QStringLiteral("BANNER");
// The program's icon: tray, window, about box.
inline const QString AppIcon = QStringLiteral("APPICON");
// Picture buttons.
inline const QString BtnNew = QStringLiteral("BTN_NEW");
inline const QString BtnModify = QStringLiteral("BTN_MODIFY");
inline const QString BtnDone = QStringLiteral("BTN_DONE");
inline const QString BtnDelete = QStringLiteral("BTN_DELETE");
inline const QString BtnRestore = QStringLiteral("BTN_RESTORE");
inline const QString BtnDetail = QStringLiteral("BTN_DETAIL");
inline const QString BtnDelDone = QStringLiteral("BTN_DELDONE");
inline const QString BtnExport = QStringLiteral("BTN_EXPORT");
inline const QString BtnOption = QStringLiteral("BTN_OPTION");
inline const QString BtnHelp = QStringLiteral("BTN_HELP");
inline const QString BtnAbout = QStringLiteral("BTN_ABOUT");
} // namespace PictureName

// Resource path of the program's icon, for places that want a file name
// (QIcon(path), a desktop entry); the same picture as PictureName::AppIcon.
inline const QString AppIconPath = QStringLiteral(":/icons/karvel.svg");

// Every name above, in the order listed.
QStringList PictureNames();

// The size a picture was drawn for (16 x 16 glyphs, 20 x 20 buttons, the 88 x 31
// banner, the 32 x 32 icon); an invalid size when the name is unknown.
// Names are matched without regard to case.
QSize PictureSize(const QString &name);

// A picture by its resource name, matched without regard to case ("UPBMP", "upbmp",
// "DownBmp"...), rendered crisp for the given logical size at devicePixelRatio: the
// pixmap has logicalSize * devicePixelRatio pixels and that ratio set. A null pixmap
// when the name is unknown or the size is empty.
QPixmap NamedPixmap(const QString &name, QSize logicalSize, qreal devicePixelRatio = 1.0);

// The same picture as an icon, drawn crisp at its own size when it is first shown, at the
// pixel ratio it is shown at (the program's icon at every size it is shown at); a null icon
// when the name is unknown.
QIcon NamedPicture(const QString &name);
