#pragma once

#include <QKeySequence>
#include <QList>
#include <QToolButton>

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

    // Keys that press the button from anywhere in its window while it can be seen and used.
    // They are listed in its tooltip, as in "New (Ins, Ctrl+N)".
    void setKeys(const QList<QKeySequence> &keys);
    QList<QKeySequence> keys() const { return m_keys; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateToolTip();

    QString m_tip;
    QList<QKeySequence> m_keys;
};

// The keys as a menu shows them, joined by ", ".
QString KeysText(const QList<QKeySequence> &keys);
