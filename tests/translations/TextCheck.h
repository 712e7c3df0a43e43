#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

// What a window shows a user, read off the real widgets: for the translation tests.
namespace TextCheck {

// Every text `window` shows: captions, titles, tab and list texts, placeholders, tooltips and
// the accessible names of its visible widgets, each as "<object>: <text>" in *found. Texts of
// the user's own data (the contents of input boxes) are left out.
struct Shown {
    QString where;
    QString text;
};
QList<Shown> shownTexts(QWidget *window);
// The same for a menu's items.
QList<Shown> menuTexts(const QMenu *menu);

// Every caption `window` cuts short: a text wider than the room its widget gives it, a widget
// reaching beyond the one that holds it, or two visible controls on top of each other. Each
// problem is one line naming the widget.
QStringList clippedCaptions(QWidget *window);

} // namespace TextCheck
