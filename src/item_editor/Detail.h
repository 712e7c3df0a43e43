#pragma once

#include "store/TaskRecord.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

// One row of the snooze list: its caption (translated where shown) and the minutes it
// stands for.
struct SnoozeInterval {
    const char *Caption;
    int Minutes;
};

inline constexpr std::array<SnoozeInterval, 13> SnoozeIntervals{{
    {QT_TRANSLATE_NOOP("TfrmDetail", "1 Minute"), 1},
    {QT_TRANSLATE_NOOP("TfrmDetail", "5 Minutes"), 5},
    {QT_TRANSLATE_NOOP("TfrmDetail", "10 Minutes"), 10},
    {QT_TRANSLATE_NOOP("TfrmDetail", "30 Minutes"), 30},
    {QT_TRANSLATE_NOOP("TfrmDetail", "1 Hour"), 60},
    {QT_TRANSLATE_NOOP("TfrmDetail", "2 Hours"), 120},
    {QT_TRANSLATE_NOOP("TfrmDetail", "5 Hours"), 300},
    {QT_TRANSLATE_NOOP("TfrmDetail", "1 Day"), 1440},
    {QT_TRANSLATE_NOOP("TfrmDetail", "2 Days"), 2880},
    {QT_TRANSLATE_NOOP("TfrmDetail", "5 Days"), 7200},
    {QT_TRANSLATE_NOOP("TfrmDetail", "7 Days"), 10080},
    {QT_TRANSLATE_NOOP("TfrmDetail", "10 Days"), 14400},
    {QT_TRANSLATE_NOOP("TfrmDetail", "30 Days"), 43200},
}};

// The reminder time "Remind me again in" sets: now plus the minutes, as a day count.
double RemindAgainTime(int minutes);

// What the dialog offers as reminder time where none is set: now plus this many days
// (299.9808 seconds, deliberately not exactly five minutes).
inline constexpr double DefaultReminderOffset = 0.003472;

// The item editor: creates, edits, shows and answers one task. The caller fills OpenMode and
// EditedTask, runs exec() and reads EditedTask back. exec() returns one of the Result values.
class TfrmDetail : public QDialog {
    Q_OBJECT

public:
    enum Mode : quint8 { ModeCreate = 0, ModeModify = 1, ModeViewDone = 3, ModeRemind = 5 };
    enum Result {
        ResultOk = 1,
        ResultCancel = 2,
        ResultDone = 3,
        ResultKeep = 4,
        ResultDelete = 5,
        ResultRemindAgain = 6
    };
    // Bits of the ShowPanels mask.
    enum Panel {
        PanelCreate = 1,
        PanelDone = 2,
        PanelDelete = 4,
        PanelMain = 8,
        PanelButton = 16,
        PanelAlarm = 32
    };

    explicit TfrmDetail(QWidget *parent = nullptr);

    quint8 OpenMode = ModeCreate;
    TaskRecord EditedTask;

    // Where a new task's SID comes from (the main window's nextSid()).
    void setNextSidSource(std::function<qint32()> source);

    // Lays the dialog out for OpenMode and fills it; runs at every showing. Throws
    // Failure("Inner Error:Unknow Open Type") for a mode other than 0, 1, 3 and 5, after
    // centring, re-wrapping and taking the time, before any panel or field is touched.
    void FormShow();

    // EditedTask into the controls; does not tick "Remind me at:". A rule the drop-down does
    // not offer shows as an extra entry, "Repeats (custom)", chosen.
    void LoadFromRecord();
    // The controls into EditedTask's Title, Content, Alarm, AlarmTime and Repeat (texts cut to
    // 255 bytes without splitting a character). The rule is kept while neither its choice nor
    // the reminder's day changed, else written for the chosen kind at the reminder's time; a
    // reminder switched off takes its rule with it.
    void StoreToRecord();
    // True when the input may be stored; otherwise shows why and returns false.
    bool ValidateInput();
    // Wrap the comment at the box's width ("Word wrap" ticked) or let lines run on.
    void ApplyWordWrap();

    // The comment box's lines as it shows them: with "Word wrap" ticked every displayed
    // piece of a wrapped line counts; an empty line after the last line break does not.
    QList<QByteArray> commentLines() const;
    // The chosen reminder time: the date of AlarmDate with the time of day of AlarmTime.
    double ChosenReminderTime() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void bOkClick();
    void bCancelClick();
    void bDoneClick();
    void bKeepClick();
    void bDeleteClick();
    void bRemindClick();

private:
    void FormCreate();
    // Shows exactly the panels of the mask in their fixed order; the client height becomes
    // 9 plus their heights. Hidden button panels are also disabled.
    void ShowPanels(int mask);
    // Title, comment and reminder controls editable (true) or shown read-only (false).
    void SetEditable(bool editable);
    void SetReminderControls(double dayNumber);
    // Offers the rule's kind, with the custom entry only for a rule of another kind.
    void SetRepeatControl(QByteArrayView rule);
    // "Repeat:" can be chosen only for an editable task whose reminder is ticked.
    void updateRepeatEnabled();
    // Widens the caption column where the font needs it (see Detail.cpp).
    void fitCaptions();
    // Gives the control a user starts with in this mode the focus.
    void focusFirstControl();
    void LimitDescLength();
    // The comment box's last change: where, how many characters went and how many came.
    struct DescChange {
        int position = 0;
        int removed = 0;
        int added = 0;
    } m_lastDescChange;

    std::function<qint32()> m_nextSid;
    int m_clientWidth = 321;
    QList<QLabel *> m_captions;

    // Controls, by their object names.
    QWidget *pCreate;
    QWidget *pDone;
    QWidget *pDelete;
    QWidget *pMain;
    QWidget *pAlarm;
    QWidget *pButton;
    QLineEdit *CreateTime;
    QLineEdit *DoneTime;
    QLineEdit *DeletedTime;
    QLineEdit *Title;
    QPlainTextEdit *Desc;
    QCheckBox *cbWordwrap;
    QCheckBox *Alarm;
    QDateEdit *AlarmDate;
    QTimeEdit *AlarmTime;
    QComboBox *cbRepeat;
    QPushButton *bDone;
    QPushButton *bKeep;
    QPushButton *bDelete;
    QPushButton *bRemind;
    QComboBox *cbTimes;
    QPushButton *bOk;
    QPushButton *bCancel;
};
