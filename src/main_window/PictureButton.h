#pragma once

#include <QKeySequence>
#include <QList>
#include <QToolButton>

class QShortcut;

// A flat button that shows only a picture. Its text (the tip) is its accessible name; the
// tooltip adds the keys that press it. Tab reaches it, and Space, Enter or Return press it.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    PictureButton(QWidget *parent, const char *name, const QString &picture, const QString &tip,
                  QSize size);

    // The button's text: its accessible name, and the tooltip before the keys.
    void setTip(const QString &tip);
    QString tip() const { return m_tip; }

    // Where the keys act: anywhere in the window while the button can be seen and used, or
    // anywhere in the window even while the button's page is hidden.
    enum class KeyReach { WhileShown, WholeWindow };
    // Keys that press the button; they are listed in its tooltip, as in "New (Ins, Ctrl+N)".
    void setKeys(const QList<QKeySequence> &keys, KeyReach reach = KeyReach::WhileShown);
    QList<QKeySequence> keys() const { return m_keys; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateToolTip();

    QString m_tip;
    QList<QKeySequence> m_keys;
    QList<QShortcut *> m_shortcuts;
};

// The keys as a menu shows them, joined by ", ".
QString KeysText(const QList<QKeySequence> &keys);
