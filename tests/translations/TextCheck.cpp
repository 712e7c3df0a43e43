/*
 * Reads what a window and its visible descendants actually show and checks whether each caption
 * fits the room it gets. shownTexts and menuTexts pair each shown string with the name of its
 * widget or action, dropping blank texts and texts equal to an input widget's current contents.
 * clippedCaptions first runs checkCaption on every visible widget. For each control it then checks
 * that the control's geometry lies inside every parent up to the window and that it intersects no
 * earlier visible sibling control. Widths come from each widget's own font metrics, style and
 * geometry, so these checks are only meaningful on widgets that are shown at their final size.
 */
#include "TextCheck.h"

#include "about/FitText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

namespace TextCheck {

namespace {

// Falls back to the class name, so a widget without an object name still gives a readable report
// line such as "QLabel: ...".
QString nameOf(const QWidget *w)
{
    const QString name = w->objectName();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// The window itself comes first, then every descendant that would be visible once the window is
// shown. Descendants that are windows of their own are left out, so each window is checked on its
// own.
QList<QWidget *> visibleWidgets(QWidget *window)
{
    QList<QWidget *> widgets{window};
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isWindow() && w->isVisibleTo(window))
            widgets.append(w);
    }
    return widgets;
}

// The user's own data shown in a widget, which is no caption.
bool isData(const QWidget *w, const QString &text)
{
    // Only exact equality with the widget's current contents counts as data, so a caption that
    // differs from the contents by a single character is still collected.
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return text == edit->text();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return text == spin->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return text == plain->toPlainText();
    return false;
}

// Labels count only while they show text, so empty labels never take part in the edge and overlap
// checks. Buttons, line edits, spin boxes, combo boxes and plain text edits always count.
bool isControl(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

// Multi-line captions are split at newlines and measured line by line with the widget's own font,
// so a two-line caption is judged by its longer line, not by the sum of both.
int advance(const QWidget *w, const QString &text)
{
    int widest = 0;
    for (const QString &line : ShownCaption(text).split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The room a caption has inside its widget, or an invalid rectangle when the widget shows
// no caption of its own.
QRect captionRoom(const QWidget *w)
{
    // Check boxes, radio buttons and push buttons ask their style for the contents area, using an
    // option filled from the widget, so the rectangle matches the widget's current size, state and
    // text.
    if (const auto *check = qobject_cast<const QCheckBox *>(w)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    }
    if (const auto *radio = qobject_cast<const QRadioButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    if (const auto *push = qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        return push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    // A label offers its contents rectangle, which is its rect minus its frame and contents
    // margins.
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->contentsRect();
    // A default QRect is invalid; checkCaption uses this to skip buttons whose room is not known
    // here.
    return {};
}

// The branch order matters: QToolButton, QCheckBox, QRadioButton and QPushButton are all
// QAbstractButton, so tool buttons must be caught before the generic button branch. A tab bar can
// add two lines per tab; every other widget adds at most one.
void checkCaption(const QWidget *w, QStringList *problems)
{
    const QString name = nameOf(w);
    const auto report = [&](const QString &what) {
        problems->append(name + QStringLiteral(": ") + what);
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty())
            return;
        const QRect room = captionRoom(w);
        // A word-wrapped label is judged by height. heightForWidth at its current width gives the
        // height all its lines need, so needing 48 in a label 32 high is reported.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                report(QStringLiteral("\"%1\" needs more lines than fit").arg(label->text()));
            return;
        }
        // A single-line label fails when its widest line exceeds its contents width; for example,
        // 130 pixels of text in a 120 wide room reports "is 130 wide in 120".
        if (advance(w, label->text()) > room.width())
            report(QStringLiteral("\"%1\" is %2 wide in %3")
                       .arg(label->text())
                       .arg(advance(w, label->text()))
                       .arg(room.width()));
        return;
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
        // An icon-only tool button that has an icon is skipped. Any other tool button with text
        // uses its size hint as the room it needs and compares it with its actual width.
        if (tool->text().isEmpty() ||
            (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            return;
        if (tool->sizeHint().width() > tool->width())
            report(QStringLiteral("\"%1\" needs %2 in %3")
                       .arg(tool->text())
                       .arg(tool->sizeHint().width())
                       .arg(tool->width()));
        return;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        // Check boxes, radio buttons and push buttons are measured against their style's contents
        // area. Any other button gets an invalid room from captionRoom and is left unchecked.
        const QRect room = captionRoom(w);
        if (!button->text().isEmpty() && room.isValid() &&
            advance(w, button->text()) > room.width())
            report(QStringLiteral("\"%1\" is %2 wide in %3")
                       .arg(button->text())
                       .arg(advance(w, button->text()))
                       .arg(room.width()));
        return;
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        // A group box needs its title's advance plus 16 pixels; a 90 wide title in a 100 wide box
        // needs 106 and is reported.
        if (!group->title().isEmpty() && advance(w, group->title()) + 16 > group->width())
            report(QStringLiteral("title \"%1\" does not fit").arg(group->title()));
        return;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        // Editable combo boxes show typed data and empty ones show nothing, so only non-editable
        // combo boxes with items compare their size hint with their width.
        if (!combo->isEditable() && combo->count() > 0 &&
            combo->sizeHint().width() > combo->width())
            report(QStringLiteral("its longest item needs %1 in %2")
                       .arg(combo->sizeHint().width())
                       .arg(combo->width()));
        return;
    }
    if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
        // Each tab needs its text advance, plus the icon width and 4 when it has an icon, plus the
        // style's horizontal tab padding. With 60 of text, no icon and 12 of padding, a tab needs
        // 72, so a tab 70 wide is reported.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const int icon = tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4;
            const int needed = advance(w, tabs->tabText(i)) + icon + space;
            if (needed > tabs->tabRect(i).width())
                report(QStringLiteral("tab \"%1\" needs %2 in %3")
                           .arg(tabs->tabText(i))
                           .arg(needed)
                           .arg(tabs->tabRect(i).width()));
            // Separately, a tab whose right edge is at or past the bar's width is reported, even
            // when the tab itself is wide enough.
            if (tabs->tabRect(i).right() >= tabs->width())
                report(QStringLiteral("tab \"%1\" reaches beyond the bar").arg(tabs->tabText(i)));
        }
    }
}

} // namespace

// A single widget can add several entries: its caption, group title, placeholder, combo items, tab
// texts and tab tooltips, its own tooltip, and its accessible name and description. Duplicates are
// kept, while blank texts and data are dropped by add.
QList<Shown> shownTexts(QWidget *window)
{
    QList<Shown> shown;
    const auto add = [&shown](const QWidget *w, const QString &text) {
        if (!text.trimmed().isEmpty() && !isData(w, text))
            shown.append({nameOf(w), text});
    };
    for (QWidget *w : visibleWidgets(window)) {
        // Only the window itself passes this test, because visibleWidgets leaves out every other
        // window.
        if (w->isWindow())
            add(w, w->windowTitle());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            add(w, label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(w, button->text());
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            add(w, group->title());
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            add(w, edit->placeholderText());
        if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i));
        }
        if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, tabs->tabText(i));
                add(w, tabs->tabToolTip(i));
            }
        }
        add(w, w->toolTip());
        // The accessibility interface can be null. Its name can repeat the caption, so the same
        // text may appear twice for one widget.
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            add(w, a->text(QAccessible::Name));
            add(w, a->text(QAccessible::Description));
        }
    }
    return shown;
}

// Each visible action that is not a separator gives one entry located as "<menu name>/<action
// name>", with the action's text as it stands.
QList<Shown> menuTexts(const QMenu *menu)
{
    QList<Shown> shown;
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isVisible() && !action->isSeparator())
            shown.append(
                {menu->objectName() + QLatin1Char('/') + action->objectName(), action->text()});
    }
    return shown;
}

// Every visible widget gets its caption checked. After that, the window and non-controls stop,
// while each control is also checked against its parents' edges and against its earlier siblings.
QStringList clippedCaptions(QWidget *window)
{
    QStringList problems;
    const QList<QWidget *> widgets = visibleWidgets(window);
    for (QWidget *w : widgets) {
        checkCaption(w, &problems);
        if (w == window || !isControl(w))
            continue;
        // Inside everything that holds it, up to the window.
        for (const QWidget *p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
            // geometry() is in parent coordinates and rect() starts at 0,0. A child at x 90 and 20
            // wide, inside a parent 100 wide, reaches 109 and is reported. Only the first ancestor
            // that cuts it is named.
            if (!p->parentWidget()->rect().contains(p->geometry())) {
                problems.append(nameOf(w) + QStringLiteral(": cut by the edge of ") +
                                nameOf(p->parentWidget()));
                break;
            }
        }
        // On top of no other control beside it.
        const auto siblings =
            w->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Each pair once: the later sibling names the earlier one.
        for (const QWidget *other : siblings) {
            // Siblings come in child-list order, so stopping at w compares it only with siblings
            // before it. For A, B and C, B checks A, and C checks A and B.
            if (other == w)
                break;
            // Invisible siblings and non-controls, such as empty labels or plain containers, may
            // overlap freely.
            if (isControl(other) && other->isVisibleTo(window) &&
                other->geometry().intersects(w->geometry()))
                problems.append(nameOf(w) + QStringLiteral(" overlaps ") + nameOf(other));
        }
    }
    return problems;
}

} // namespace TextCheck
