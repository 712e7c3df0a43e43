#pragma once

#include "main_window/SidList.h"
#include "main_window/TaskListView.h"
#include "main_window/TaskSlots.h"
#include "options/OptionsHost.h"
#include "store/Recurrence.h"
#include "store/TaskFile.h"
#include "sync/SyncHost.h"
#include "sync/SyncRunner.h"

#include <QByteArrayList>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class BarButton;
class BarLabel;
class ClickLabel;
class DocumentOpener;
class Notifier;
class PictureButton;
class QAction;
class QFrame;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class RunValueStore;
class SecretStore;
class SizingBevel;
class SoundPlayer;
class TfrmAbout;
class TfrmDetail;
class TfrmOption;

// The operating-system services the main window uses, handed in so tests can use fakes.
struct MainServices {
    SoundPlayer *sound = nullptr;
    DocumentOpener *opener = nullptr;
    RunValueStore *runValues = nullptr;
    // Desktop notifications for reminders whose dialog cannot be seen; none when null.
    Notifier *notifier = nullptr;
    // The desktop's store of passwords and the sync's engines; without both the sync is not
    // offered.
    SecretStore *secrets = nullptr;
    SyncRunnerFactory syncEngines;
    // Whether the desktop has a notification area to hold the tray icon.
    std::function<bool()> trayAvailable;
    // Whether a window can place itself, learn its place and stay on top (not on native
    // Wayland). Unset, the window system is asked.
    std::function<bool()> canPlaceWindows;
    // Asks for the name of the file to export to, offering the last one; empty when
    // cancelled. Unset, a save-file dialog asks.
    std::function<QString(const QString &last)> exportFileName;
    // The task file and the settings file (AppPaths::DataPath() and SettingsPath() for the
    // program, decided once at its start).
    QString taskFilePath;
    QString settingsPath;
    // Replaces the task file, on the thread that saves it. Unset, AtomicFile::tryWrite.
    std::function<QString(const QString &path, const QByteArrayList &parts)> writeTaskFile;
};

// COLORREF-style colours (red in the lowest byte) to Qt colours.
QColor ColorFromRef(int ref);

// The main window: bar, the Todo and Done lists with their commands and menus, reminders,
// tray icon, settings and export. Its controls are private; they carry object names, by which
// tests find them.
class TfrmMain : public QWidget, public OptionsHost, public SyncHost {
    Q_OBJECT
public:
    // Builds the window, hidden; FormCreate() then fills it.
    explicit TfrmMain(const MainServices &services, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The creation sequence: bar text, tray icon, task file, lists, settings (which show or
    // hide the window). Throws Failure when the task file cannot be read.
    void FormCreate();
    // How to build the item editor, the about box and the options dialog. The window builds
    // each the first time it needs it and keeps it: a start that opens none builds none.
    void attachDialogs(std::function<TfrmDetail *()> detail, std::function<TfrmAbout *()> about,
                       std::function<TfrmOption *()> option);
    // Applies the command-line argument "MIN" (any letter case) as the first argument.
    void ApplyArguments(const QStringList &arguments);

    // --- frame ---
    void SetRolledUp(bool rolled) override;
    void SetBarText(const QString &text);
    void SetTitleColor(int color);
    void SetTitleBackground(int color);
    void SetAlwaysOnTop(bool on) override;
    bool rolledUp() const override { return m_rolledUp; }
    // The height the window unrolls to.
    int restoreHeight() const { return m_restoreHeight; }
    QString barText() const { return m_barText; }
    int titleColor() const { return m_titleColor; }
    int titleBackground() const { return m_titleBackground; }
    // The colour the bar text has now (it flashes while a reminder rings).
    int barTextColor() const { return m_barTextColor; }
    // The width a window first gets (no saved width): wide enough for the bar to show the
    // ringing text whole, and never below the minimum width.
    int defaultWidth() const;

    // --- shutdown ---
    // Saves the task file and the settings, and waits until the task file is on the disk.
    void FormCloseQuery();
    // Removes the tray icon (quit confirmed, or a fatal error).
    void RemoveTrayIcon();

    // --- lists ---
    // A list's nodes are its rows, by position.
    int FindNodeIndex(TaskListView *list, qint32 sid) const;
    qint32 NodeSid(TaskListView *list, int index) const;
    void RefreshNode(TaskListView *list, int index);
    // The largest SID seen since start.
    qint32 maxSid() const { return m_maxSid; }
    // The SID for a new task: NextSid of maxSid() and the SIDs in the two lists.
    qint32 nextSid() const;
    // The task file document the window keeps; its saves are written in the background.
    TaskFile &taskFile() { return m_taskFile; }

    // --- task operations ---
    void AddTask(const TaskRecord &record);
    void UpdateTask(const TaskRecord &record);
    void MarkDone(qint32 sid);
    // What the user's "done" does to a task on the Todo list: a repeating task with a next
    // occurrence leaves a done copy of this occurrence (same title and comment, done now, no
    // reminder, no rule) on the Done list and stays, armed for the next occurrence after now;
    // any other task is marked done. Both changes are saved at once.
    void DoneTask(qint32 sid);
    // The next occurrence after now of the task's reminder by its rule, 0 for a task that
    // rings once (no rule, or a custom rule nothing computes).
    double nextOccurrence(const TaskRecord &record) const;
    // Computes custom rules' occurrences; without one they ring once.
    void setCustomRecurrence(CustomRecurrence recurrence)
    {
        m_customRecurrence = std::move(recurrence);
    }
    void RestoreTask(qint32 sid);
    void DeleteTask(TaskListView *list, qint32 sid);

    // --- reminders ---
    void WatchTask(qint32 sid);
    void UnwatchTask(qint32 sid);
    void StartRinging(qint32 sid);
    void StopRinging(qint32 sid);
    bool IsRinging(qint32 sid) const;
    const SidList &watchedIds() const { return m_watchedIds; }
    const SidList &ringingIds() const { return m_ringingIds; }

    // --- settings (OptionsHost) ---
    void SaveSettings() override;
    ReminderOptions reminderOptions() const override;
    void setReminderOptions(const ReminderOptions &options) override;
    bool alwaysOnTop() const override { return m_alwaysOnTop; }
    bool keepBar() const override { return m_keepBar; }
    void setKeepBar(bool keep) override { m_keepBar = keep; }

    // --- sync (SyncHost) ---
    QList<TaskRecord> syncTasks() const override;
    QList<qint32> applyTaskChanges(const QList<TaskChange> &changes) override;
    bool userIsEditing() const override;
    void setTaskChangedHandler(std::function<void(qint32 sid)> handler) override;

Q_SIGNALS:
    // The user confirmed the quit question; the tray icon is already gone.
    void quitConfirmed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void spAddClick();
    void spModifyClick();
    void spDoneClick();
    void spDeleteClick();
    void spUndoClick();
    void spShowClick();
    void spDelDoneClick();
    void spExportClick();
    void spOptionsClick();
    void spAboutClick();
    void spHelpClick();
    void BrindleAdClick();
    void TrayDoubleClick();
    void tmNewClick();
    void tmUpDownClick();
    void tmOptionClick();
    void About1Click();
    void Help1Click();
    void Exit1Click();
    void tmAlarmTimer();
    void tmTodoItemFlashTimer();
    void todoShowMouseDown(QPoint pos);
    void doneShowMouseDown(QPoint pos);
    void notificationAction(const QString &tag, const QString &key);
    void todoShowMenuKey();
    void doneShowMenuKey();

private:
    // The dialogs, each built on the first call and kept; null when no way to build it was
    // attached.
    TfrmDetail *detailDialog();
    TfrmAbout *aboutDialog();
    TfrmOption *optionDialog();
    void buildFrame();
    void buildLists();
    void buildMenus();
    void AddTrayIcon();
    void LoadAllTasks();
    void LoadSettings();
    qint32 PutTaskNode(const TaskRecord &record);
    // Lists the task in the slot as PutTaskNode lists its record; a slot not needed (its SID
    // listed already) is released.
    qint32 placeTask(TaskSlots::Id task);
    qint32 updateListed(TaskListModel *list, int row, const TaskRecord &record);
    // Watches the task's reminder and counts its SID; returns the SID.
    qint32 noteTask(const TaskRecord &record);
    void ShowReminder(int position);
    // What an answer of the reminder dialog does, for the task as the answer left it.
    void applyReminderAnswer(const TaskRecord &task, int result);
    void notifyReminder(qint32 sid);
    void listMouseDown(TaskListView *list, QMenu *menu, int fixed, QPoint pos);
    // Enables the list's commands and shows the row's description lines, or disables the
    // commands and shows no lines without a row (-1).
    void prepareListMenu(TaskListView *list, QMenu *menu, int fixed, int row);
    void listMenuKey(TaskListView *list, QMenu *menu, int fixed);
    // The list of the page shown, and the SID of its selected task (-1 for none).
    TaskListView *shownList() const;
    qint32 selectedSid(TaskListView *list) const;
    // Where the keyboard lands after a command: the list, its page shown, with the row (or the
    // last row, when the row is past the end) current and selected.
    void focusRow(TaskListView *list, int row);
    // The same, on the task's row; on the list alone when the task is not listed there.
    void focusTask(TaskListView *list, qint32 sid);
    void setKeyboardOrder();
    void SetTaskCommandsEnabled(bool enabled);
    void SetDoneCommandsEnabled(bool enabled);
    static void SetDescriptionLines(QMenu *menu, const QStringList *lines, int fixed);
    void setBarTextColor(int color);
    void updateRollButton();
    void applyWindowFlags();
    void dragBy(QPoint offset);
    void startMove();
    QString askExportFileName();
    void taskChanged(qint32 sid);

    MainServices m_services;
    TaskFile m_taskFile;
    // The records of both lists.
    TaskSlots m_tasks;
    qint32 m_maxSid = 0;

    // Frame state.
    bool m_rolledUp = false;
    int m_restoreHeight = 0;
    QString m_barText;
    int m_titleColor = 0;
    int m_titleBackground = 0;
    int m_barTextColor = 0;
    bool m_alwaysOnTop = false;
    bool m_keepBar = false;
    // Where the window cannot learn its place (native Wayland), the settings keep the place
    // read at start-up and the last size the user set, never one the compositor imposed.
    QPoint m_loadedPlace;
    QSize m_userSize;
    bool m_userSizing = false;

    // Reminder state and options.
    SidList m_watchedIds;
    SidList m_ringingIds;
    quint8 m_flashPhase = 0;
    bool m_playSound = true;
    QString m_soundFile;
    bool m_flashTitle = true;
    bool m_popupWindow = true;
    // While the task file is being loaded, watched SIDs are gathered and listed in one go.
    bool m_loadingTasks = false;
    std::vector<qint32> m_loadedWatches;
    // Reminder dialogs shown so far; a pass of the alarm tick notices one ran.
    int m_reminderDialogs = 0;
    // The task the open reminder dialog asks about; 0 while none is open.
    qint32 m_reminderDialogSid = 0;
    // Repeating tasks told to remind again, by SID, with the time they ring again: their
    // reminder stays at the occurrence, which the series goes on from (a snooze kept in the
    // file would move the series). A restart forgets it; the missed occurrence then rings.
    QHash<qint32, double> m_snoozedUntil;

    QString m_lastExportFileName;
    // Told of every change to a task (the sync, when it is on).
    std::function<void(qint32 sid)> m_taskChanged;
    CustomRecurrence m_customRecurrence;

    // Controls, by their object names.
    SizingBevel *Panel2 = nullptr;
    QFrame *pBar = nullptr;
    BarLabel *lBar = nullptr;
    BarButton *spUpdown = nullptr;
    BarButton *SpeedButton2 = nullptr;
    QWidget *Panel1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet3 = nullptr;
    TaskListView *todoShow = nullptr;
    TaskListView *doneShow = nullptr;
    PictureButton *spAdd = nullptr;
    PictureButton *spModify = nullptr;
    PictureButton *spDone = nullptr;
    PictureButton *spDelete = nullptr;
    PictureButton *spUndo = nullptr;
    PictureButton *spShow = nullptr;
    PictureButton *spDelDone = nullptr;
    PictureButton *spExport = nullptr;
    QWidget *Panel4 = nullptr;
    ClickLabel *BrindleAd = nullptr;
    PictureButton *spOptions = nullptr;
    PictureButton *spHelp = nullptr;
    PictureButton *spAbout = nullptr;
    QMenu *pmRight = nullptr;
    QAction *mNew = nullptr;
    QAction *mModify = nullptr;
    QAction *mDone = nullptr;
    QAction *mDelete = nullptr;
    QMenu *pmDone = nullptr;
    QAction *mRestore = nullptr;
    QAction *mProp = nullptr;
    QAction *mDoneDelete = nullptr;
    QMenu *pmTray = nullptr;
    QAction *tmNew = nullptr;
    QAction *tmUpDown = nullptr;
    QAction *tmOption = nullptr;
    QAction *About1 = nullptr;
    QAction *tmVisit = nullptr;
    QAction *Help1 = nullptr;
    QAction *Exit1 = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QTimer *tmAlarm = nullptr;
    QTimer *tmTodoItemFlash = nullptr;

    // The dialogs once built, null before. Read them directly only to ask whether one is open
    // (an unbuilt dialog is not); every other use goes through detailDialog() and the others.
    TfrmDetail *frmDetail = nullptr;
    TfrmAbout *frmAbout = nullptr;
    TfrmOption *frmOption = nullptr;
    std::function<TfrmDetail *()> m_makeDetail;
    std::function<TfrmAbout *()> m_makeAbout;
    std::function<TfrmOption *()> m_makeOption;

    // The tests reach the dialogs as the window does, building them on demand
    // (tests/main_window/MainWindowFixture.h).
    friend struct MainUi;
};
