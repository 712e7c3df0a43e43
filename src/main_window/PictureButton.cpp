#include "main_window/PictureButton.h"

#include "pictures/Pictures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

QString KeysText(const QList<QKeySequence> &keys)
{
    // Return and the keypad's Enter are both called Enter, and named once.
    const QKeySequence enter(Qt::Key_Enter);
    QStringList texts;
    for (const QKeySequence &key : keys) {
        const QString text =
            (key == QKeySequence(Qt::Key_Return) ? enter : key).toString(QKeySequence::NativeText);
        if (!texts.contains(text))
            texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}

PictureButton::PictureButton(QWidget *parent, const char *name, const QString &picture,
                             const QString &tip, QSize size)
    : QToolButton(parent)
{
    setObjectName(QLatin1String(name));
    setAutoRaise(true);
    setFixedSize(size);
    setIcon(NamedPicture(picture));
    setIconSize(QSize(16, 16));
    // Tab reaches it; a mouse click leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
    setTip(tip);
}

void PictureButton::setTip(const QString &tip)
{
    m_tip = tip;
    setAccessibleName(tip);
    updateToolTip();
}

void PictureButton::setKeys(const QList<QKeySequence> &keys, KeyReach reach)
{
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    m_keys = keys;
    // A shortcut owned by the button acts only while the button is visible and enabled: the
    // keys of a hidden tab page rest, so the two pages may share a key. One owned by the
    // window acts while the window is active.
    QWidget *owner = reach == KeyReach::WholeWindow ? window() : this;
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, owner);
        connect(shortcut, &QShortcut::activated, this, &QAbstractButton::click);
        m_shortcuts.append(shortcut);
    }
    updateToolTip();
}

void PictureButton::updateToolTip()
{
    // A command, then its keys in brackets.
    setToolTip(
        m_keys.isEmpty()
            ? m_tip
            : QCoreApplication::translate("PictureButton", "%1 (%2)").arg(m_tip, KeysText(m_keys)));
}

bool PictureButton::event(QEvent *event)
{
    // Enter on the focused button presses this button, not the window's Enter command.
    if (event->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QToolButton::event(event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}
