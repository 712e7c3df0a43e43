#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Desktop notifications: a short message the desktop shows outside the program's windows,
// with buttons ("actions") where the desktop offers them.
class Notifier : public QObject {
    Q_OBJECT
public:
    struct Action {
        QString key;   // reported back by actionInvoked
        QString label; // the button's text
    };

    using QObject::QObject;

    // Shows a notification, replacing the one shown under the same tag. The actions are
    // offered only where the desktop supports them. Never waits and never reports a failure:
    // without a notification service nothing happens.
    virtual void show(const QString &tag, const QString &summary, const QString &body,
                      const QList<Action> &actions) = 0;

    // Takes away the notification shown under the tag, if there is one.
    virtual void withdraw(const QString &tag) = 0;

Q_SIGNALS:
    // The user chose the action `key` of the notification shown under `tag`.
    void actionInvoked(const QString &tag, const QString &key);
};
