#pragma once

// The real main window and its three dialogs in a temporary application folder, with fake
// sound, document, autostart and secret-store services and a clock the test sets.

#include "about/About.h"
#include "about/ClickLabel.h"
#include "app/Windows.h"
#include "item_editor/Detail.h"
#include "main_window/BarLabel.h"
#include "main_window/SizingBevel.h"
#include "main_window/mainwin.h"
#include "options/Option.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/RunValueStore.h"
#include "store/DateTimeNumber.h"
#include "store/TaskFile.h"
#include "support/DetailUi.h"
#include "support/Fakes.h"
#include "support/Find.h"
#include "support/Modal.h"
#include "sync/LoadedSync.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// The main window's controls, found by their object names, and its dialogs.
struct MainUi {
    explicit MainUi(TfrmMain *w)
        : Panel2(child<SizingBevel>(w, "Panel2")), pBar(child<QFrame>(w, "pBar")),
          lBar(child<BarLabel>(w, "lBar")), spUpdown(child<QToolButton>(w, "spUpdown")),
          SpeedButton2(child<QToolButton>(w, "SpeedButton2")), Panel1(child<QWidget>(w, "Panel1")),
          PageControl1(child<QTabWidget>(w, "PageControl1")),
          TabSheet1(child<QWidget>(w, "TabSheet1")), TabSheet3(child<QWidget>(w, "TabSheet3")),
          todoShow(child<TaskListView>(w, "todoShow")),
          doneShow(child<TaskListView>(w, "doneShow")), spAdd(child<QToolButton>(w, "spAdd")),
          spModify(child<QToolButton>(w, "spModify")), spDone(child<QToolButton>(w, "spDone")),
          spDelete(child<QToolButton>(w, "spDelete")), spUndo(child<QToolButton>(w, "spUndo")),
          spShow(child<QToolButton>(w, "spShow")), spDelDone(child<QToolButton>(w, "spDelDone")),
          spExport(child<QToolButton>(w, "spExport")), Panel4(child<QWidget>(w, "Panel4")),
          BrindleAd(child<ClickLabel>(w, "BrindleAd")),
          spOptions(child<QToolButton>(w, "spOptions")), spHelp(child<QToolButton>(w, "spHelp")),
          spAbout(child<QToolButton>(w, "spAbout")), pmRight(child<QMenu>(w, "pmRight")),
          mNew(child<QAction>(w, "mNew")), mModify(child<QAction>(w, "mModify")),
          mDone(child<QAction>(w, "mDone")), mDelete(child<QAction>(w, "mDelete")),
          pmDone(child<QMenu>(w, "pmDone")), mRestore(child<QAction>(w, "mRestore")),
          mProp(child<QAction>(w, "mProp")), mDoneDelete(child<QAction>(w, "mDoneDelete")),
          pmTray(child<QMenu>(w, "pmTray")), tmNew(child<QAction>(w, "tmNew")),
          tmUpDown(child<QAction>(w, "tmUpDown")), tmOption(child<QAction>(w, "tmOption")),
          About1(child<QAction>(w, "About1")), tmVisit(child<QAction>(w, "tmVisit")),
          Help1(child<QAction>(w, "Help1")), Exit1(child<QAction>(w, "Exit1")),
          trayIcon(child<QSystemTrayIcon>(w, "trayIcon")), tmAlarm(child<QTimer>(w, "tmAlarm")),
          tmTodoItemFlash(child<QTimer>(w, "tmTodoItemFlash")), m_window(w)
    {}
    // The dialogs, built on demand as the window builds them when it first needs one: a test
    // that asks for one before it is opened builds it then.
    TfrmDetail *frmDetail() const { return m_window->detailDialog(); }
    TfrmAbout *frmAbout() const { return m_window->aboutDialog(); }
    TfrmOption *frmOption() const { return m_window->optionDialog(); }

    SizingBevel *Panel2;
    QFrame *pBar;
    BarLabel *lBar;
    QToolButton *spUpdown;
    QToolButton *SpeedButton2;
    QWidget *Panel1;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet3;
    TaskListView *todoShow;
    TaskListView *doneShow;
    QToolButton *spAdd;
    QToolButton *spModify;
    QToolButton *spDone;
    QToolButton *spDelete;
    QToolButton *spUndo;
    QToolButton *spShow;
    QToolButton *spDelDone;
    QToolButton *spExport;
    QWidget *Panel4;
    ClickLabel *BrindleAd;
    QToolButton *spOptions;
    QToolButton *spHelp;
    QToolButton *spAbout;
    QMenu *pmRight;
    QAction *mNew;
    QAction *mModify;
    QAction *mDone;
    QAction *mDelete;
    QMenu *pmDone;
    QAction *mRestore;
    QAction *mProp;
    QAction *mDoneDelete;
    QMenu *pmTray;
    QAction *tmNew;
    QAction *tmUpDown;
    QAction *tmOption;
    QAction *About1;
    QAction *tmVisit;
    QAction *Help1;
    QAction *Exit1;
    QSystemTrayIcon *trayIcon;
    QTimer *tmAlarm;
    QTimer *tmTodoItemFlash;

private:
    TfrmMain *m_window;
};

inline MainUi ui(TfrmMain *w)
{
    return MainUi(w);
}

// Changes the reminder options the way the options dialog does.
inline void changeReminderOptions(TfrmMain *w, const std::function<void(ReminderOptions &)> &change)
{
    ReminderOptions options = w->reminderOptions();
    change(options);
    w->setReminderOptions(options);
}

class MainWindowFixture {
public:
    // The folder is ready before the window exists, so files can be placed first.
    MainWindowFixture() : runValues(dir.filePath(QStringLiteral("autostart")))
    {
        AppPaths::setAppDirOverride(dir.path());
        setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        Clock::setSource([this] { return now; });
    }
    ~MainWindowFixture()
    {
        main.reset();
        Clock::setSource({});
        AppPaths::setAppDirOverride(QString());
    }

    void setNow(const QDateTime &t) { now = t; }
    void advance(qint64 ms) { now = now.addMSecs(ms); }

    QString path(const QString &name) const { return dir.filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The task file is written in the background: what is read waits for it.
    QByteArray readFile(const QString &name) const
    {
        waitForSaves();
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Returns once every change so far is in the task file.
    void waitForSaves() const
    {
        if (main)
            main->taskFile().WaitForSaves();
    }

    // Builds the windows the way the program does; a task file that cannot be read throws.
    TfrmMain *start(bool trayAvailable = true)
    {
        MainServices services;
        services.taskFilePath = AppPaths::DataPath();
        services.settingsPath = AppPaths::SettingsPath();
        services.sound = &sound;
        services.opener = &opener;
        services.runValues = &runValues;
        services.notifier = notifier;
        services.secrets = withSync ? &secrets : nullptr;
        services.syncEngines = withSync ? sync.engines() : SyncRunnerFactory();
        services.trayAvailable = [trayAvailable] { return trayAvailable; };
        services.canPlaceWindows = [this] { return canPlaceWindows; };
        services.writeTaskFile = writeTaskFile;
        if (!realExportDialog) {
            services.exportFileName = [this](const QString &last) {
                offeredExportNames.append(last);
                return exportFileName;
            };
        }
        main = createWindows(services);
        return main.get();
    }

    // Runs `answer` on the next modal window once it is open.
    static void whenModal(std::function<void(QWidget *)> answer)
    {
        Modal::answer([answer](QWidget *w) {
            answer(w);
            return true;
        });
    }
    // Presses a standard button of the next message box, remembering its text.
    static void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
    {
        Modal::answerMessageBox(button, text);
    }
    // Closes any modal left open by a failed test.
    static void closeModals() { Modal::closeAll(); }

    // A task record as the editor makes it.
    static TaskRecord task(qint32 sid, const char *title, bool alarm = false, double alarmTime = 0,
                           double doneTime = 0)
    {
        TaskRecord r;
        r.SID = sid;
        r.CreateTime = 46000;
        r.Title = title;
        r.Alarm = alarm;
        r.AlarmTime = alarmTime;
        r.DoneTime = doneTime;
        return r;
    }

    QTemporaryDir dir;
    QDateTime now;
    FakeSound sound;
    FakeOpener opener;
    RunValueStore runValues;
    // Desktop notifications, when a test hands one in before start().
    Notifier *notifier = nullptr;
    FakeSecrets secrets;
    // The sync's engines from the module the program loads.
    LoadedSync sync{QStringList{QStringLiteral(KARVEL_SYNC_MODULE)}};
    // False builds the windows as a program without the sync would: no controller at all.
    bool withSync = true;
    // What the export question answers (empty: cancelled), and the names it offered so far;
    // with realExportDialog set before start(), the real save dialog asks instead.
    QString exportFileName;
    bool realExportDialog = false;
    // False plays a native Wayland session: the window cannot place itself or stay on top.
    bool canPlaceWindows = true;
    QStringList offeredExportNames;
    // Replaces the task file on the saving thread, when set before start().
    std::function<QString(const QString &path, const QByteArrayList &parts)> writeTaskFile;
    std::unique_ptr<TfrmMain> main;
};

// The task as it is stored in the file once the saves are done; SID 0 when it is not there.
inline TaskRecord storedTask(const MainWindowFixture &f, qint32 sid)
{
    f.waitForSaves();
    TaskFile file;
    file.OpenTaskFile(f.path(QStringLiteral("default.xml")));
    const int position = file.FindItemIndex(sid);
    return position < 0 ? TaskRecord{} : file.ReadItem(position);
}

// The captions after a menu's fixed items, as the menu shows them (one "&" for "&&").
inline QStringList menuTail(const QMenu *menu, int fixed)
{
    QStringList shown;
    const QList<QAction *> actions = menu->actions();
    for (int i = fixed; i < actions.size(); ++i)
        shown.append(actions[i]->iconText());
    return shown;
}
