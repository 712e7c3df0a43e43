/*
 * Drives the options dialog TfrmOption against a FakeHost that logs every call made on it, a
 * RunValueStore rooted in a fresh temporary autostart folder, and a FakeSound. init builds all of
 * these anew for each test, together with a Modal::MessageBoxLog that answers message boxes and
 * keeps their texts, and cleanup destroys the dialog before closing any window still open. The
 * tests check the controls and their captions, how showing the dialog copies the host's settings
 * and the start entry into the boxes, and the exact order in which OK applies the settings, saves
 * them and only then writes or removes the start entry.
 */
#include "about/CenterOnScreen.h"
#include "messages/Failure.h"
#include "options/Option.h"
#include "platform/AppPaths.h"
#include "platform/RunValueStore.h"
#include "platform/SoundPlayer.h"
#include "support/Fakes.h"
#include "support/Modal.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Records every change the dialog makes to the main window, in order.
class FakeHost : public OptionsHost {
public:
    ReminderOptions reminderOptions() const override { return reminder; }
    void setReminderOptions(const ReminderOptions &options) override
    {
        reminder = options;
        calls << QStringLiteral("setReminderOptions");
    }
    bool alwaysOnTop() const override { return onTop; }
    void SetAlwaysOnTop(bool on) override
    {
        onTop = on;
        calls << QStringLiteral("SetAlwaysOnTop(%1)").arg(on);
    }
    bool keepBar() const override { return keep; }
    void setKeepBar(bool k) override
    {
        keep = k;
        calls << QStringLiteral("setKeepBar(%1)").arg(k);
    }
    bool rolledUp() const override { return rolled; }
    // Only logs the call; rolled keeps its value, so rolledUp goes on returning true.
    void SetRolledUp(bool r) override { calls << QStringLiteral("SetRolledUp(%1)").arg(r); }
    // Notes whether the start entry already existed when saving began, which shows whether the
    // entry is written before or after the save; with failSave set it throws after logging, like a
    // failed save.
    void SaveSettings() override
    {
        calls << QStringLiteral("SaveSettings");
        entryExistedAtSave = QFile::exists(entryPath);
        if (failSave)
            throw Failure(QStringLiteral("disk full"));
    }

    // The show test expects these in the boxes as flash off, popup on, sound off and bell.wav as
    // the file.
    ReminderOptions reminder{false, true, false, QStringLiteral("/sounds/bell.wav")};
    bool onTop = true;
    bool keep = false;
    bool rolled = true;
    bool failSave = false;
    // init sets this to the store's entry path so SaveSettings can check for the file.
    QString entryPath;
    bool entryExistedAtSave = false;
    QStringList calls;
};

QString quotedExe()
{
    // The exact run value that the dialog writes for loading at startup and reads back as loaded:
    // the executable path in double quotes, to which MIN is appended when minimizing too.
    return QLatin1Char('"') + AppPaths::executablePath() + QLatin1Char('"');
}

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RunValueStore> m_store;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<FakeSound> m_sound;
    // Declared after the host, store and sound it refers to, so it is destroyed before them.
    std::unique_ptr<TfrmOption> m_dlg;
    std::unique_ptr<Modal::MessageBoxLog> m_boxes;

    QString autostartDir() const { return m_dir->filePath(QStringLiteral("autostart")); }
    template <typename W> W *child(const char *name) const
    {
        // Controls are found by object name; a missing name stops the whole run at once rather
        // than failing one test on a null pointer.
        W *w = m_dlg->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QCheckBox *box(const char *name) const { return child<QCheckBox>(name); }
    void writeRunValue(const QString &value)
    {
        QCOMPARE(m_store->write(value), RunValueStore::WriteStatus::Ok);
    }
    QString runValue() const
    {
        QString value;
        // An unreadable value gives a warning and an empty string, which compares like having no
        // value at all.
        if (m_store->read(&value) != RunValueStore::ReadStatus::Ok)
            qWarning("Run value unreadable");
        return value;
    }
    // Where the dialog's frame stands when centred on the 800 x 800 offscreen screen.
    QPoint centred() const
    {
        const QSize frame = m_dlg->frameGeometry().size();
        return {CenteredOffset(800, frame.width()), CenteredOffset(800, frame.height())};
    }
    void show()
    {
        m_dlg->show();
        QVERIFY(m_dlg->isVisible());
    }

private Q_SLOTS:
    // Hiding or closing the dialog, often the only window, would otherwise quit the application
    // and end the event loop that the modal helpers use.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // Any message box is answered with OK and its text noted; tests compare the notes.
        m_boxes = std::make_unique<Modal::MessageBoxLog>();
        // Each test gets an empty folder, so no start entry exists until a test writes one.
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<RunValueStore>(autostartDir());
        m_host = std::make_unique<FakeHost>();
        m_host->entryPath = m_store->entryPath();
        m_sound = std::make_unique<FakeSound>();
        m_dlg = std::make_unique<TfrmOption>(*m_host, *m_store, *m_sound);
    }

    void cleanup()
    {
        // The dialog goes first because the next init replaces the host, store and sound it refers
        // to; closeAll then dismisses any modal window a failed test left open.
        m_dlg.reset();
        Modal::closeAll();
    }

    void layout_captionsKeepTheirBlanks()
    {
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Option"));
        // The size and the captions are checked exactly, leading and trailing blanks included.
        QCOMPARE(m_dlg->size(), QSize(304, 225));
        const auto *pages = child<QTabWidget>("PageControl1");
        QCOMPARE(pages->tabText(0), QStringLiteral("General"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Reminder"));
        QCOMPARE(pages->tabText(2), QStringLiteral("Sync"));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(child<QGroupBox>("GroupBox1")->title(), QStringLiteral(" Notification "));
        QCOMPARE(child<QGroupBox>("GroupBox2")->title(), QString());
        const QList<std::pair<const char *, const char *>> captions = {
            {"cbLoad", "Load Karvel at startup"},   {"cbMin", "Minimize at startup"},
            {"cbAlwaysOnTop", "Always on the top"}, {"cbKeepBar", "Keep bar when minimizing"},
            {"cbFlashTitle", "Flash Title "},       {"cbPopup", "Popup window"},
            {"cbPlaySound", "Play sound"}};
        for (const auto &[name, caption] : captions)
            QCOMPARE(box(name)->text(), QLatin1String(caption));
        QCOMPARE(child<QToolButton>("spOpen")->text(), QStringLiteral("..."));
        QCOMPARE(child<QToolButton>("spTest")->text(), QStringLiteral("T"));
        QCOMPARE(child<QPushButton>("mOk")->text(), QStringLiteral("&Ok"));
        QCOMPARE(child<QPushButton>("bCancel")->text(), QStringLiteral("&Cancel"));
    }

    // Tab walks each page top to bottom, and every control is named for a screen reader (read
    // from the accessibility interface).
    void keyboardOrderAndNames()
    {
        show();
        const QStringList general = {"cbLoad", "cbMin", "cbAlwaysOnTop", "cbKeepBar"};
        // Each control's successor in the focus chain must be the next control down the page,
        // checked pair by pair.
        for (qsizetype i = 1; i < general.size(); ++i)
            QCOMPARE(child<QWidget>(qPrintable(general.at(i - 1)))->nextInFocusChain(),
                     child<QWidget>(qPrintable(general.at(i))));
        const QList<std::pair<const char *, const char *>> names = {
            {"cbLoad", "Load Karvel at startup"},
            {"cbMin", "Minimize at startup"},
            {"cbPlaySound", "Play sound"},
            {"eSoundFile", "Sound file"},
            {"spOpen", "Choose a sound file"},
            {"spTest", "Test the sound"},
            {"mOk", "Ok"},
            {"bCancel", "Cancel"},
        };
        for (const auto &[name, accessibleName] : names) {
            QAccessibleInterface *iface =
                QAccessible::queryAccessibleInterface(child<QWidget>(name));
            QVERIFY2(iface, name);
            QCOMPARE(iface->text(QAccessible::Name), QLatin1String(accessibleName));
        }
    }

    void show_copiesHostSettingsAndRecentres()
    {
        show();
        // The frame is centred at every show, not only the first.
        QCOMPARE(m_dlg->pos(), centred());
        QVERIFY(!box("cbFlashTitle")->isChecked());
        QVERIFY(box("cbPopup")->isChecked());
        QVERIFY(!box("cbPlaySound")->isChecked());
        QCOMPARE(child<QLineEdit>("eSoundFile")->text(), QStringLiteral("/sounds/bell.wav"));
        QVERIFY(box("cbAlwaysOnTop")->isChecked());
        QVERIFY(!box("cbKeepBar")->isChecked());
        QVERIFY(m_boxes->texts.isEmpty());

        // Moved, closed and shown again: centred again, and the last page is still in front.
        m_dlg->move(3, 4);
        child<QTabWidget>("PageControl1")->setCurrentIndex(1);
        m_dlg->hide();
        show();
        QCOMPARE(m_dlg->pos(), centred());
        QCOMPARE(child<QTabWidget>("PageControl1")->currentIndex(), 1);
    }

    void show_derivesStartBoxesFromRunValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("min");
        const QString exe = AppPaths::executablePath();
        const QString q = quotedExe();
        // To count as loaded, the path must be in double quotes and match the executable path
        // ignoring case; Minimize is ticked only when what follows it, ignoring blanks and case,
        // is exactly MIN, so /MIN and MIN2 do not count.
        QTest::newRow("none") << QString() << false << false;
        QTest::newRow("quoted path") << q << true << false;
        QTest::newRow("quoted path MIN") << q + QStringLiteral(" MIN") << true << true;
        QTest::newRow("lower-case min") << q + QStringLiteral(" min") << true << true;
        QTest::newRow("M I N apart") << q + QStringLiteral(" M I N") << true << true;
        QTest::newRow("slash MIN") << q + QStringLiteral(" /MIN") << true << false;
        QTest::newRow("MIN2") << q + QStringLiteral(" MIN2") << true << false;
        QTest::newRow("path in other case")
            << QLatin1Char('"') + exe.toUpper() + QStringLiteral("\" MIN") << true << true;
        // Without quotes even the right path reads as not loaded, with or without MIN.
        QTest::newRow("unquoted path") << exe << false << false;
        QTest::newRow("unquoted path MIN") << exe + QStringLiteral(" MIN") << false << false;
        QTest::newRow("another program")
            << QStringLiteral("\"/usr/bin/other\" MIN") << false << false;
    }
    void show_derivesStartBoxesFromRunValue()
    {
        QFETCH(QString, value);
        QFETCH(bool, load);
        QFETCH(bool, min);
        // Reading the value back first proves that the store holds it exactly before the dialog
        // sees it.
        writeRunValue(value);
        QCOMPARE(runValue(), value);
        // Start from the opposite state so a box the dialog forgets to set shows up.
        box("cbLoad")->setChecked(!load);
        box("cbMin")->setChecked(!min);
        show();
        QCOMPARE(box("cbLoad")->isChecked(), load);
        QCOMPARE(box("cbMin")->isChecked(), min);
        QVERIFY(m_boxes->texts.isEmpty());
    }

    // However "Minimize at startup" gets ticked (the mouse, the keyboard, assistive
    // technology's toggle action), "Load Karvel at startup" is ticked too; unticking either
    // changes nothing else.
    void tickingMin_ticksLoad_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("space key") << "space";
        QTest::newRow("accessible toggle action") << "accessible";
    }
    void tickingMin_ticksLoad()
    {
        QFETCH(QString, way);
        show();
        QCheckBox *load = box("cbLoad");
        QCheckBox *min = box("cbMin");
        // All three ways change the box through user-level input, so Load must follow the box's
        // state change whatever its source.
        const auto tick = [&way](QCheckBox *b) {
            if (way == QLatin1String("mouse")) {
                QTest::mouseClick(b, Qt::LeftButton);
            } else if (way == QLatin1String("space")) {
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Space);
            } else {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
                QVERIFY(iface && iface->actionInterface());
                iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            }
        };
        QVERIFY(!load->isChecked() && !min->isChecked());
        // Ticking Minimize from both off ticks Load too; unticking Load then leaves Minimize
        // ticked, and unticking Minimize leaves Load off.
        tick(min);
        QVERIFY(load->isChecked() && min->isChecked());
        tick(load);
        QVERIFY(!load->isChecked() && min->isChecked());
        tick(min);
        QVERIFY(!load->isChecked() && !min->isChecked());
    }

    void ok_appliesInOrderThenWritesRunValue()
    {
        show();
        box("cbFlashTitle")->setChecked(true);
        box("cbPopup")->setChecked(false);
        box("cbPlaySound")->setChecked(true);
        child<QLineEdit>("eSoundFile")->setText(QStringLiteral("/sounds/gong.wav"));
        box("cbAlwaysOnTop")->setChecked(false);
        box("cbKeepBar")->setChecked(true);
        // click() goes through the same coupling, so Load is ticked too and the run value ends in
        // MIN.
        box("cbMin")->click();
        // Clearing the log leaves only the calls made by OK.
        m_host->calls.clear();

        QTest::mouseClick(child<QPushButton>("mOk"), Qt::LeftButton);

        // The three settings are applied in this order and then saved, and the roll state is set
        // only after the save has succeeded.
        QCOMPARE(m_host->calls,
                 QStringList({QStringLiteral("setReminderOptions"),
                              QStringLiteral("SetAlwaysOnTop(0)"), QStringLiteral("setKeepBar(1)"),
                              QStringLiteral("SaveSettings"), QStringLiteral("SetRolledUp(1)")}));
        QCOMPARE(m_host->reminder.FlashTitle, true);
        QCOMPARE(m_host->reminder.PopupWindow, false);
        QCOMPARE(m_host->reminder.PlaySound, true);
        QCOMPARE(m_host->reminder.SoundFile, QStringLiteral("/sounds/gong.wav"));
        // The start entry is written only after the settings were saved.
        QVERIFY(!m_host->entryExistedAtSave);
        QCOMPARE(runValue(), quotedExe() + QStringLiteral(" MIN"));
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void ok_runValueFollowsStartBoxes_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("min");
        QTest::addColumn<QString>("expected");
        QTest::newRow("load and min") << true << true << quotedExe() + QStringLiteral(" MIN");
        QTest::newRow("load only") << true << false << quotedExe();
        // Minimize without Load writes no entry, the same as when neither box is ticked.
        QTest::newRow("min without load") << false << true << QString();
        QTest::newRow("neither") << false << false << QString();
    }
    void ok_runValueFollowsStartBoxes()
    {
        QFETCH(bool, load);
        QFETCH(bool, min);
        QFETCH(QString, expected);
        // An unquoted value shows as "not loaded" and is replaced or deleted by OK.
        writeRunValue(AppPaths::executablePath());
        show();
        // Minimize is set first because ticking it ticks Load; setting Load afterwards is what
        // makes the min-without-load row possible.
        box("cbMin")->setChecked(min);
        box("cbLoad")->setChecked(load);
        m_dlg->mOkClick();
        QCOMPARE(runValue(), expected);
        // An empty expected value means that the entry file is removed, not left empty.
        QCOMPARE(QFile::exists(m_store->entryPath()), !expected.isEmpty());

        show();
        QCOMPARE(box("cbLoad")->isChecked(), load);
        // Minimize reads back ticked only if an entry with MIN was written, which needs Load as
        // well.
        QCOMPARE(box("cbMin")->isChecked(), load && min);
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void ok_failedSaveStopsBeforeRollStateAndRunValue()
    {
        show();
        box("cbLoad")->setChecked(true);
        m_host->failSave = true;
        m_host->calls.clear();
        // The Failure thrown by SaveSettings passes out of mOkClick.
        QVERIFY_THROWS_EXCEPTION(Failure, m_dlg->mOkClick());
        // Nothing after the save has run: there is no SetRolledUp call, no entry file, and the
        // dialog stays open.
        QCOMPARE(m_host->calls.last(), QStringLiteral("SaveSettings"));
        QVERIFY(!QFile::exists(m_store->entryPath()));
        QVERIFY(m_dlg->isVisible());
    }

    void startEntryFailures_areReported_data()
    {
        QTest::addColumn<QString>("fileInTheWay"); // relative to the temporary folder
        QTest::addColumn<QStringList>("atShow");
        QTest::addColumn<QStringList>("atOk");
        // The two write messages differ only by the final exclamation mark: the rows use the plain
        // one when the autostart folder cannot be written and the marked one when the entry itself
        // cannot.
        const QString readError = QStringLiteral("Error of reading of the register");
        const QString folderError = QStringLiteral("Error of write of the register");
        const QString entryError = QStringLiteral("Error of write of the register!");
        QTest::newRow("autostart folder is a file")
            << QStringLiteral("autostart") << QStringList{readError} << QStringList{folderError};
        // A regular file named blocked stands where the folder's parent should be, so the folder
        // can never be made; showing the dialog reports nothing in this case, and only OK reports
        // a failure.
        QTest::newRow("autostart folder cannot be made")
            << QStringLiteral("parent") << QStringList() << QStringList{folderError};
        QTest::newRow("entry is a folder")
            << QStringLiteral("entry") << QStringList{readError} << QStringList{entryError};
    }
    void startEntryFailures_areReported()
    {
        QFETCH(QString, fileInTheWay);
        QFETCH(QStringList, atShow);
        QFETCH(QStringList, atOk);
        if (fileInTheWay == QLatin1String("autostart")) {
            QFile file(autostartDir());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fileInTheWay == QLatin1String("entry")) {
            // A folder at the entry's path makes both reading and writing the entry fail.
            QVERIFY(QDir().mkpath(m_store->entryPath()));
        } else {
            QFile parent(m_dir->filePath(QStringLiteral("blocked")));
            QVERIFY(parent.open(QIODevice::WriteOnly));
            m_store =
                std::make_unique<RunValueStore>(parent.fileName() + QStringLiteral("/autostart"));
            // The dialog holds the store it was built with, so it is rebuilt on the new one.
            m_dlg = std::make_unique<TfrmOption>(*m_host, *m_store, *m_sound);
        }
        box("cbLoad")->setChecked(true);
        box("cbMin")->setChecked(true);
        show();
        QCOMPARE(m_boxes->texts, atShow);
        // In every row both boxes end unticked after show, since no readable entry exists.
        QVERIFY(!box("cbLoad")->isChecked() && !box("cbMin")->isChecked());

        m_boxes->texts.clear();
        // Load is ticked again so that OK tries to write an entry and hits the failure.
        box("cbLoad")->setChecked(true);
        m_host->calls.clear();
        m_dlg->mOkClick();
        QCOMPARE(m_boxes->texts, atOk);
        // The settings were saved all the same, and the dialog still closes.
        QVERIFY(m_host->calls.contains(QStringLiteral("SaveSettings")));
        QVERIFY(!m_dlg->isVisible());
    }

    void cancelAndCloseBox_changeNothing()
    {
        // The stored value is the quoted path alone, so every reshow must tick Load and not
        // Minimize.
        writeRunValue(quotedExe());
        const ReminderOptions before = m_host->reminder;
        // Round 0 leaves by the Cancel button and round 1 by closing the window; both must reject
        // the dialog and apply nothing.
        for (int round = 0; round < 2; ++round) {
            show();
            // Every check box is flipped, the start boxes included, so any change that leaked
            // through would show on the host or in the run value.
            for (QCheckBox *b : m_dlg->findChildren<QCheckBox *>())
                b->setChecked(!b->isChecked());
            child<QLineEdit>("eSoundFile")->setText(QStringLiteral("/tmp/other.wav"));
            m_host->calls.clear();
            if (round == 0)
                QTest::mouseClick(child<QPushButton>("bCancel"), Qt::LeftButton);
            else
                m_dlg->close();
            QVERIFY(!m_dlg->isVisible());
            QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
            QVERIFY(m_host->calls.isEmpty());
            QCOMPARE(runValue(), quotedExe());

            // Abandoned edits do not come back.
            show();
            QCOMPARE(child<QLineEdit>("eSoundFile")->text(), before.SoundFile);
            QCOMPARE(box("cbPlaySound")->isChecked(), before.PlaySound);
            QVERIFY(box("cbLoad")->isChecked() && !box("cbMin")->isChecked());
            m_dlg->hide();
        }
    }

    void enterAndEscape_pressNeitherButton()
    {
        show();
        m_dlg->activateWindow();
        box("cbKeepBar")->setFocus();
        m_host->calls.clear();
        // Neither a check box nor the focused OK button treats Return, Enter or Escape as
        // accepting or rejecting the dialog.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(box("cbKeepBar"), key);
        child<QPushButton>("mOk")->setFocus();
        QTest::keyClick(child<QPushButton>("mOk"), Qt::Key_Return);
        QTest::keyClick(child<QPushButton>("mOk"), Qt::Key_Escape);
        QVERIFY(m_dlg->isVisible());
        QVERIFY(m_host->calls.isEmpty());
    }

    void testButton_playsEditTextEvenWithSoundOff()
    {
        show();
        box("cbPlaySound")->setChecked(false);
        child<QLineEdit>("eSoundFile")->setText(QStringLiteral("/tmp/ring.wav"));
        QTest::mouseClick(child<QToolButton>("spTest"), Qt::LeftButton);
        // The edit's text is played as typed rather than the host's file, and the Play sound box
        // does not gate it.
        QCOMPARE(m_sound->played, QStringList{QStringLiteral("/tmp/ring.wav")});
        QVERIFY(m_host->calls.isEmpty());
    }

    void openButton_pickedFileReplacesText()
    {
        // An empty file is made so that the picked name refers to a real file in the folder shown.
        const QString picked = m_dir->filePath(QStringLiteral("ring.wav"));
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        show();
        auto *edit = child<QLineEdit>("eSoundFile");
        // The file dialog is made only when asked for, and goes again: while it exists it
        // watches the folder it shows.
        QVERIFY(!m_dlg->findChild<QFileDialog *>());

        // A refused dialog runs first, so the edit must still hold the host's file; then an
        // accepted one must replace it.
        for (bool accept : {false, true}) {
            QStringList filters;
            // The file dialog may spin the event loop before it turns modal: wait for it.
            Modal::answerAs<QFileDialog>([picked, accept, &filters](QFileDialog *od) {
                filters = od->nameFilters();
                if (accept) {
                    // Typed like a user would: selectFile() leaves a focused name box alone.
                    od->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(picked);
                    static_cast<QDialog *>(od)->accept(); // QFileDialog hides its override
                }
                if (od->isVisible()) // refused or cancelled: never leave the test waiting
                    od->reject();
            });
            QTest::mouseClick(child<QToolButton>("spOpen"), Qt::LeftButton);
            QCOMPARE(edit->text(), accept ? picked : QStringLiteral("/sounds/bell.wav"));
            QCOMPARE(filters, QStringList{QStringLiteral("Sound files (*.wav *.mid)")});
            QVERIFY(!m_dlg->findChild<QFileDialog *>());
        }
    }
};

// QTEST_MAIN creates a full widget application, which the dialog and its controls need.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
