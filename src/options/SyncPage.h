#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SyncController;

// The options dialog's "Sync" page: the CalDAV server, user name and password, how often to
// sync, "Sync now" and the sync's status. It only shows the controller's state and hands the
// values to it; the controls are disabled when there is no controller.
class SyncPage : public QWidget {
    Q_OBJECT
public:
    explicit SyncPage(QWidget *parent = nullptr);

    void attach(SyncController *sync);
    // Fills the controls from the controller (every showing of the dialog).
    void load();
    // Whether the values can be handed over; when not, the page says why and the server field
    // takes the focus (the dialog's "&Ok" then keeps the dialog open and writes nothing).
    bool check();
    // Hands the values to the controller (the dialog's "&Ok"): the settings file is written
    // when they changed, and a Failure there ends the program as for the other settings.
    void apply();

    // How much wider than its design the page must be for its captions (0 in English).
    int extraWidth() const;
    // Lays the page out that much wider than its design; a longer caption column narrows the
    // fields by up to 40 pixels before the page needs more.
    void widen(int extra);

private:
    void syncNowClick();
    void taskListChosen(int index);
    void showState();

    SyncController *m_sync = nullptr;
    int m_extra = 0;
    QLabel *lServer;
    QLineEdit *eServer;
    QLabel *lUser;
    QLineEdit *eUser;
    QLabel *lPassword;
    QLineEdit *ePassword;
    QLabel *lEvery;
    QSpinBox *seInterval;
    QLabel *lMinutes;
    QPushButton *bSyncNow;
    QComboBox *cbTaskList;
    QLabel *lStatus;
};
