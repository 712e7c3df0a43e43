/*
 * Gathers typed pointers to the item editor's controls so a test can reach them directly. Each
 * pointer is looked up once, at construction, by object name through child<T>. The pointers are
 * not owned here and stay valid only while the editor's widgets exist.
 */
#pragma once

#include "item_editor/Detail.h"
#include "support/Find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

// The item editor's controls, found by their object names.
struct DetailUi {
    // The initialisers follow the order the fields are declared in, which is the order C++ runs
    // them in.
    explicit DetailUi(const TfrmDetail *d)
        : pCreate(child<QWidget>(d, "pCreate")), pDone(child<QWidget>(d, "pDone")),
          pDelete(child<QWidget>(d, "pDelete")), pMain(child<QWidget>(d, "pMain")),
          pAlarm(child<QWidget>(d, "pAlarm")), pButton(child<QWidget>(d, "pButton")),
          CreateTime(child<QLineEdit>(d, "CreateTime")), DoneTime(child<QLineEdit>(d, "DoneTime")),
          DeletedTime(child<QLineEdit>(d, "DeletedTime")), Title(child<QLineEdit>(d, "Title")),
          Desc(child<QPlainTextEdit>(d, "Desc")), cbWordwrap(child<QCheckBox>(d, "cbWordwrap")),
          Alarm(child<QCheckBox>(d, "Alarm")), AlarmDate(child<QDateEdit>(d, "AlarmDate")),
          AlarmTime(child<QTimeEdit>(d, "AlarmTime")), cbRepeat(child<QComboBox>(d, "cbRepeat")),
          bDone(child<QPushButton>(d, "bDone")), bKeep(child<QPushButton>(d, "bKeep")),
          bDelete(child<QPushButton>(d, "bDelete")), bRemind(child<QPushButton>(d, "bRemind")),
          cbTimes(child<QComboBox>(d, "cbTimes")), bOk(child<QPushButton>(d, "bOk")),
          bCancel(child<QPushButton>(d, "bCancel"))
    {}
    QWidget *pCreate;
    QWidget *pDone;
    QWidget *pDelete;
    QWidget *pMain;
    QWidget *pAlarm;
    QWidget *pButton;
    // These are typed as their control classes, so a test can read and set values without casting.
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

// There are two overloads, so a test can pass the editor by pointer or by reference. Each call
// does a fresh lookup.
inline DetailUi ui(const TfrmDetail *d)
{
    return DetailUi(d);
}
inline DetailUi ui(const TfrmDetail &d)
{
    return DetailUi(&d);
}
