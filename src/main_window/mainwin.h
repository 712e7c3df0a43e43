#pragma once

#include "main_window/SidList.h"
#include "main_window/TaskListView.h"
#include "options/OptionsHost.h"
#include "store/TaskFile.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class DocumentOpener;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class RunValueStore;
class SoundPlayer;
class TfrmAbout;
class TfrmDetail;
class TfrmOption;

// The operating-system services the main window uses, handed in so tests can use fakes.
struct MainServices {
    SoundPlayer *sound = nullptr;
    DocumentOpener *opener = nullptr;
    RunValueStore *runValues = nullptr;
    // Whether the desktop has a notification area to hold the tray icon.
    std::function<bool()> trayAvailable;
};

// Where a press on the window's bevel starts sizing; the values are the classic edge codes.
enum class ResizeEdge {
    None = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    TopLeft = 4,
    TopRight = 5,
    Bottom = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

inline constexpr int ResizeBorder = 5;
inline constexpr int SnapDistance = 10;
inline constexpr int MinWidth = 180;
inline constexpr int MinHeightUnrolled = 200;
inline constexpr int MinHeightRolled = 1;

// The zone under the mouse at pos (window coordinates) of a window of the given size.
ResizeEdge ResizeZone(QPoint pos, QSize size);
Qt::CursorShape ResizeCursor(ResizeEdge edge);
// The place a dragged window lands: snapped onto the edges of a screen of the given size.
QPoint SnapToScreen(QPoint topLeft, QSize window, QSize screen);
// The geometry after sizing from `edge` by `delta`, keeping the minimum size.
QRect ResizedGeometry(QRect start, ResizeEdge edge, QPoint delta, QSize minimum);

// COLORREF-style colours (red in the lowest byte) to and from Qt colours.
QColor ColorFromRef(int ref);

// The main window: bar, the Todo and Done lists with their commands and menus, reminders,
// tray icon, settings and export.
class TfrmMain : public QWidget, public OptionsHost {
    Q_OBJECT
public:
    // Builds the window, hidden; FormCreate() then fills it.
    explicit TfrmMain(const MainServices &services, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The creation sequence: bar text, tray icon, task file, lists, settings (which show or
    // hide the window). Throws Failure when the task file cannot be read.
    void FormCreate();
    // The dialogs are made after the main window; they are handed over here.
    void attachDialogs(TfrmDetail *detail, TfrmAbout *about, TfrmOption *option);
    // Applies the command-line argument "MIN" (any letter case) as the first argument.
    void ApplyArguments(const QStringList &arguments);

    // --- frame ---
    void SetRolledUp(bool rolled) override;
    void SetBarText(const QString &text);
    void SetTitleColor(int color);
    void SetTitleBackground(int color);
    void SetAlwaysOnTop(bool on) override;
    bool RolledUp = false;
    int RestoreHeight = 0;
    QPoint DragOrigin;
    QString BarText;
    int TitleColor = 0;
    int TitleBackground = 0;
    bool AlwaysOnTop = false;
    bool KeepBar = false;
    // The colour the bar text has now (it flashes while a reminder rings).
    int barTextColor() const { return m_barTextColor; }

    // --- shutdown ---
    // Saves the task file and the settings.
    void FormCloseQuery();
    // Removes the tray icon (quit confirmed, or a fatal error).
    void RemoveTrayIcon();
    // Set by the application: what a confirmed quit does (ends the event loop).
    std::function<void()> onQuit;

    // --- lists ---
    void LoadAllTasks();
    qint32 PutTaskNode(const TaskRecord &record);
    int FindNodeIndex(TaskListView *list, qint32 sid) const;
    qint32 NodeSid(TaskListView *list, int index) const;
    void RefreshNode(TaskListView *list, int index);
    qint32 MaxSid = 0;
    TaskFile taskFile;

    // --- task commands ---
    void AddTask(const TaskRecord &record);
    void UpdateTask(const TaskRecord &record);
    void MarkDone(qint32 sid);
    void RestoreTask(qint32 sid);
    void DeleteTask(TaskListView *list, qint32 sid);
    void spAddClick();
    void spModifyClick();
    void spDoneClick();
    void spDeleteClick();
    void spUndoClick();
    void spShowClick();
    void spDelDoneClick();

    // --- context menus ---
    void todoShowMouseDown(Qt::MouseButton button, QPoint pos);
    void doneShowMouseDown(Qt::MouseButton button, QPoint pos);
    void SetTaskCommandsEnabled(bool enabled);
    void SetDoneCommandsEnabled(bool enabled);
    static void SetDescriptionLines(QMenu *menu, const QStringList *lines, int fixed);
    static QStringList DescriptionLines(const TaskRecord &record);

    // --- reminders ---
    void WatchTask(qint32 sid);
    void UnwatchTask(qint32 sid);
    void StartRinging(qint32 sid);
    void StopRinging(qint32 sid);
    bool IsRinging(qint32 sid) const;
    void tmAlarmTimer();
    void tmTodoItemFlashTimer();
    void ShowReminder(int position);
    SidList WatchedIds;
    SidList RingingIds;
    quint8 FlashPhase = 0;

    // --- settings ---
    void LoadSettings();
    void SaveSettings() override;
    bool PlaySound = true;
    QString SoundFile;
    bool FlashTitle = true;
    bool PopupWindow = true;

    // --- tray, about, help, options ---
    void TrayDoubleClick();
    void tmNewClick();
    void tmUpDownClick();
    void tmOptionClick();
    void About1Click();
    void Help1Click();
    void Exit1Click();
    void spOptionsClick();
    void spAboutClick();
    void spHelpClick();
    void BrindleAdClick();

    // --- export ---
    void spExportClick();
    // Asks for the export file name; empty when cancelled. Replaceable in tests.
    std::function<QString()> askExportFileName;
    QString lastExportFileName;

    // OptionsHost
    ReminderOptions reminderOptions() const override;
    void setReminderOptions(const ReminderOptions &options) override;
    bool alwaysOnTop() const override { return AlwaysOnTop; }
    bool keepBar() const override { return KeepBar; }
    void setKeepBar(bool keep) override { KeepBar = keep; }
    bool rolledUp() const override { return RolledUp; }

    // Controls, by their names.
    QFrame *Panel2 = nullptr;
    QFrame *pBar = nullptr;
    QLabel *lBar = nullptr;
    QToolButton *spUpdown = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QWidget *Panel1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet3 = nullptr;
    TaskListView *todoShow = nullptr;
    TaskListView *doneShow = nullptr;
    QToolButton *spAdd = nullptr;
    QToolButton *spModify = nullptr;
    QToolButton *spDone = nullptr;
    QToolButton *spDelete = nullptr;
    QToolButton *spUndo = nullptr;
    QToolButton *spShow = nullptr;
    QToolButton *spDelDone = nullptr;
    QToolButton *spExport = nullptr;
    QWidget *Panel4 = nullptr;
    QLabel *BrindleAd = nullptr;
    QToolButton *spOptions = nullptr;
    QToolButton *spHelp = nullptr;
    QToolButton *spAbout = nullptr;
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

    TfrmDetail *frmDetail = nullptr;
    TfrmAbout *frmAbout = nullptr;
    TfrmOption *frmOption = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void buildLists();
    void buildMenus();
    void listMouseDown(TaskListView *list, QMenu *menu, int fixed, Qt::MouseButton button,
                       QPoint pos);
    void AddTrayIcon();
    void setBarTextColor(int color);
    void setRollGlyph(const char *name);
    void applyWindowFlags();
    QString defaultExportFileName();

    void lBarMouseDown(QMouseEvent *event);
    void lBarMouseMove(QMouseEvent *event);
    void Panel2MouseMove(QMouseEvent *event);
    void Panel2MouseDown(QMouseEvent *event);

    MainServices m_services;
    // While the task file is being loaded, watched SIDs are gathered and listed in one go.
    bool m_loadingTasks = false;
    // Reminder dialogs shown so far; a pass of the alarm tick notices one ran.
    int m_reminderDialogs = 0;
    std::vector<qint32> m_loadedWatches;
    int m_barTextColor = 0;
    // Our own sizing, where the window system does not size the window for us.
    ResizeEdge m_sizingEdge = ResizeEdge::None;
    QPoint m_sizingStart;
    QRect m_sizingGeometry;
};
