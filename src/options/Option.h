#pragma once

#include "options/OptionsHost.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class RunValueStore;
class SoundPlayer;
class SyncController;
class SyncPage;

// The options dialog: reminder options, always-on-top, keep-bar, start at logon and the sync
// with a CalDAV server. Made once
// and shown modally again and again; every showing reloads the controls from the host and the
// Run value, and only "&Ok" changes anything.
class TfrmOption : public QDialog {
    Q_OBJECT
public:
    TfrmOption(OptionsHost &host, RunValueStore &runValues, SoundPlayer &sound,
               QWidget *parent = nullptr);

    // The sync the "Sync" page shows and sets; without one the page's controls are disabled.
    void attachSync(SyncController *sync);

    // Runs at every showing: centres the dialog, copies the host's settings into the controls
    // and derives "Load" and "Minimize" from the Run value ("Error of reading of the register"
    // when it cannot be read; both boxes then stay unchecked); fills the Sync page.
    void FormShow();
    // Checking "Minimize at startup" checks "Load Karvel at startup" too.
    void cbMinClick();
    // Lets the user pick a sound file; a picked file replaces the edit box's text.
    void spOpenClick();
    // Plays the edit box's sound file once, whatever "Play sound" says.
    void SpeedButton2Click();
    // Copies the controls to the host, saves the settings (a Failure there stops everything
    // after it), re-applies the roll state, writes or deletes the Run value, hands the Sync
    // page's values to the sync, then closes.
    void mOkClick();
    // Closes without copying, saving or writing anything.
    void bCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Grows the dialog just enough where a caption is wider than its designed place.
    void fitCaptions();

    OptionsHost &m_host;
    RunValueStore &m_runValues;
    SoundPlayer &m_sound;

    QTabWidget *PageControl1;
    QCheckBox *cbLoad;
    QGroupBox *GroupBox2;
    QCheckBox *cbMin;
    QCheckBox *cbAlwaysOnTop;
    QCheckBox *cbKeepBar;
    QGroupBox *GroupBox1;
    QCheckBox *cbFlashTitle;
    QCheckBox *cbPopup;
    QCheckBox *cbPlaySound;
    QLineEdit *eSoundFile;
    QToolButton *spOpen;
    QToolButton *spTest;
    QPushButton *mOk;
    QPushButton *bCancel;
    SyncPage *TabSheetSync;
    // The folder the sound file dialog showed last.
    QString m_soundFolder;
};
