/*
 * Turns a QLabel into a link operated by mouse, keyboard or assistive technology, every path
 * ending in click(), which emits clicked(). The mouse fires on a left-button release inside the
 * label. The keyboard claims Space, Enter and Return as a shortcut override first, then fires on
 * the press. An accessible interface is registered for the whole process on the first
 * construction, and focus is drawn as the style's focus rectangle.
 */
#include "about/ClickLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// The keypad modifier is ignored so the keypad's Enter counts; any other modifier, such as Ctrl,
// leaves the key to the window.
bool isPressKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// What assistive technology sees: a link named by its text (or its accessible name, for a
// picture) that can be pressed.
class AccessibleClickLabel : public QAccessibleWidget {
public:
    explicit AccessibleClickLabel(ClickLabel *label) : QAccessibleWidget(label, QAccessible::Link)
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const ClickLabel *>(widget());
        // The label text stands in as the name only when no accessible name has been set.
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            static_cast<ClickLabel *>(widget())->click();
    }
};

// Any other class gets nullptr, which leaves it to Qt's other factories and its own interfaces.
QAccessibleInterface *clickLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ClickLabel") && object && object->isWidgetType())
        return new AccessibleClickLabel(static_cast<ClickLabel *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    // A function-local static is initialised once, so the factory is installed once however many
    // labels are made.
    static const bool installed = [] {
        QAccessible::installFactory(clickLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ClickLabel::ClickLabel(QWidget *parent) : ClickLabel(QString(), parent) {}

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    installAccessibleFactory();
    // Tab reaches it; a mouse click leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::click()
{
    Q_EMIT clicked();
}

bool ClickLabel::event(QEvent *event)
{
    // Enter on the focused link opens the link, not a command of the window.
    if (event->type() == QEvent::ShortcutOverride && isPressKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to this label as a key press instead of
        // firing a window shortcut.
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is skipped so a held key clicks once.
    if (isPressKey(event) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release position is in the label's own coordinates, so rect() is the test.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Drawn after the label's own painting so the rectangle lies on top of the text.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The style gets the colour the rectangle is drawn against.
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
