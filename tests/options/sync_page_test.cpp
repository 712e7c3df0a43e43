/*
 * Drives the options dialog's Sync page with Qt Test against a real SyncController whose files
 * live in a temporary folder, a fake secret store and an in-memory task host. Each test gets a
 * fresh folder, controller and dialog from init, and the dialog is attached to the controller
 * before any test runs. Tests find controls by object name, type into them and click buttons. They
 * then check the settings file's bytes, the secret store's map, whether the controller started a
 * thread, and the page's status label. The network cases use an unreachable local address so the
 * sync fails quickly, a fake HTTP server that never answers, or a local Radicale server when one
 * is installed.
 */
#include "FakeHttpServer.h"
#include "MemoryHost.h"
#include "RadicaleServer.h"

#include "options/Option.h"
#include "platform/RunValueStore.h"
#include "support/Fakes.h"
#include "support/Modal.h"
#include "sync/SyncController.h"
#include "sync/SyncEngine.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The options dialog's host, doing nothing: these tests look at the Sync page only.
class QuietHost : public OptionsHost {
public:
    // Getters give fixed values and every setter, SaveSettings included, discards what it gets, so
    // nothing outside the Sync page is stored anywhere.
    ReminderOptions reminderOptions() const override { return {}; }
    void setReminderOptions(const ReminderOptions &) override {}
    bool alwaysOnTop() const override { return true; }
    void SetAlwaysOnTop(bool) override {}
    bool keepBar() const override { return true; }
    void setKeepBar(bool) override {}
    bool rolledUp() const override { return false; }
    void SetRolledUp(bool) override {}
    void SaveSettings() override {}
};

} // namespace

// The options dialog's third page, "Sync": what it shows, and what its buttons hand over.
class SyncPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ok and Cancel close the dialog, the only top-level window, and the application must not
    // start quitting while later QTRY waits still process events.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void page_isTheThirdWithItsCaptions();
    void ok_handsTheValuesOverAndThePasswordToTheStoreOnly();
    void okOrCancel_withTheFieldsUntouched_writeNothing();
    void addressWithCredentials_isRefusedAndNothingWritten_data();
    void addressWithCredentials_isRefusedAndNothingWritten();
    void noSecretStore_saysSoOnThePage();
    void severalTaskLists_offerAChoice();
    void syncNow_becomesCancelWhileSyncing();
    void screenReader_namesTheInputs_andHearsTheStatusChange();

private:
    // findChild searches recursively from the dialog, so controls on any page are found. On a
    // miss, qFatal stops the whole run and names the control, instead of letting a test
    // dereference null.
    template <typename W> W *child(const char *name) const
    {
        W *w = m_dlg->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Reads the label as it stands now; tests that expect an asynchronous change wrap this in
    // QTRY.
    QString status() const { return child<QLabel>("lStatus")->text(); }
    void showSyncPage();
    void writeIni(const QByteArray &bytes);
    QByteArray ini() const;

    // Recreated in init, so each test has its own settings file, sync state and autostart store,
    // all removed when the folder is reset.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RunValueStore> m_runValues;
    QuietHost m_host;
    FakeSound m_sound;
    MemoryHost m_tasks;
    FakeSecrets m_secrets;
    std::unique_ptr<SyncController> m_sync;
    // Declared after m_sync, so even without cleanup the dialog would be destroyed before the
    // controller it is attached to.
    std::unique_ptr<TfrmOption> m_dlg;
};

void SyncPageTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The dialog's run values are backed by a path inside the temporary folder.
    m_runValues = std::make_unique<RunValueStore>(m_dir->filePath(QStringLiteral("autostart")));
    // The fakes are plain members, so they are reset by assignment; tasks and secrets from the
    // previous test are dropped here.
    m_tasks = MemoryHost();
    m_secrets = FakeSecrets();
    // The settings path is the same karvel.ini that writeIni and ini use, so tests can prepare the
    // file and inspect exactly what the controller wrote.
    m_sync = std::make_unique<SyncController>(
        m_tasks, m_secrets,
        SyncController::Paths{m_dir->filePath(QStringLiteral("karvel.ini")),
                              m_dir->filePath(QStringLiteral("sync-state"))},
        MakeSyncEngine);
    // One minute before the first retry, which is where the status text "Next try in 1 minute." in
    // the Ok test comes from.
    m_sync->firstBackoffMs = 60'000;
    m_dlg = std::make_unique<TfrmOption>(m_host, *m_runValues, m_sound);
    // Without this call the page's controls stay disabled, as the first test checks on a bare
    // dialog.
    m_dlg->attachSync(m_sync.get());
}

void SyncPageTest::cleanup()
{
    // Whatever Modal still has open is closed first. The dialog is then destroyed before the
    // controller, so it never points at a freed controller.
    Modal::closeAll();
    m_dlg.reset();
    m_sync.reset();
}

void SyncPageTest::writeIni(const QByteArray &bytes)
{
    QFile f(m_dir->filePath(QStringLiteral("karvel.ini")));
    // WriteOnly truncates, so the file holds exactly the given bytes. A failed QVERIFY only
    // returns from this helper, but it still marks the test as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray SyncPageTest::ini() const
{
    QFile f(m_dir->filePath(QStringLiteral("karvel.ini")));
    // A missing file reads as empty, which never equals the non-empty contents the tests start
    // from.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SyncPageTest::showSyncPage()
{
    m_dlg->show();
    // Index 2 is the third tab. The dialog is shown first so that the visibility checks in the
    // tests mean something.
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
}

void SyncPageTest::page_isTheThirdWithItsCaptions()
{
    const auto *pages = child<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(2), QStringLiteral("Sync"));
    const QList<std::pair<const char *, const char *>> captions = {{"lServer", "Server:"},
                                                                   {"lUser", "User name:"},
                                                                   {"lPassword", "Password:"},
                                                                   {"lEvery", "Sync every"},
                                                                   {"lMinutes", "minutes"}};
    for (const auto &[name, text] : captions)
        QCOMPARE(child<QLabel>(name)->text(), QLatin1String(text));
    QCOMPARE(child<QPushButton>("bSyncNow")->text(), QStringLiteral("Sync now"));
    QCOMPARE(child<QLineEdit>("ePassword")->echoMode(), QLineEdit::Password);
    // Five minutes is the interval shown before anything has been stored.
    QCOMPARE(child<QSpinBox>("seInterval")->value(), 5);
    // Every control inside the page.
    const QRect page = child<QWidget>("TabSheetSync")->rect();
    // Checks only direct children, each against the page's own rect. Any control laid out partly
    // outside the visible page fails, and its object name is reported.
    for (QWidget *w :
         child<QWidget>("TabSheetSync")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(page.contains(w->geometry()), qPrintable(w->objectName()));

    // Without a sync to show, the page's controls do nothing.
    TfrmOption bare(m_host, *m_runValues, m_sound);
    QVERIFY(!bare.findChild<QLineEdit *>(QStringLiteral("eServer"))->isEnabled());
}

void SyncPageTest::ok_handsTheValuesOverAndThePasswordToTheStoreOnly()
{
    // The existing section uses CRLF line endings. The expected result keeps them and appends a
    // [Sync] section in the same style.
    writeIni("[Window]\r\nLeft=3\r\n");
    m_sync->start();
    showSyncPage();
    // The leading and trailing spaces are expected to be trimmed in the Server line written to the
    // file.
    child<QLineEdit>("eServer")->setText(QStringLiteral(" http://127.0.0.1:1/dav/ "));
    child<QLineEdit>("eUser")->setText(QStringLiteral("alice"));
    child<QLineEdit>("ePassword")->setText(QStringLiteral("s3cret"));
    child<QSpinBox>("seInterval")->setValue(10);
    QTest::mouseClick(child<QPushButton>("mOk"), Qt::LeftButton);
    QVERIFY(!m_dlg->isVisible());

    // The file holds server, user and interval but never the password.
    QCOMPARE(ini(), QByteArray("[Window]\r\nLeft=3\r\n[Sync]\r\nServer=http://127.0.0.1:1/dav/\r\n"
                               "User=alice\r\nInterval=10\r\n"));
    // The password is keyed by user, "@" and the trimmed server address. QTRY is used because the
    // store may be written after the dialog has closed.
    QTRY_COMPARE(m_secrets.secrets.value(QStringLiteral("alice@http://127.0.0.1:1/dav/")),
                 QStringLiteral("s3cret"));
    // The sync runs at once and the page, shown again, says how it went.
    QTRY_COMPARE_WITH_TIMEOUT(m_sync->statusText(),
                              QStringLiteral("Could not reach the server. Next try in 1 minute."),
                              10'000);
    // Showing the page again reloads the fields from the controller, the password from the secret
    // store included.
    showSyncPage();
    QCOMPARE(status(), m_sync->statusText());
    QCOMPARE(child<QLineEdit>("eServer")->text(), QStringLiteral("http://127.0.0.1:1/dav/"));
    QCOMPARE(child<QLineEdit>("ePassword")->text(), QStringLiteral("s3cret"));
    QCOMPARE(child<QSpinBox>("seInterval")->value(), 10);
}

void SyncPageTest::okOrCancel_withTheFieldsUntouched_writeNothing()
{
    // This time LF endings are used; the file must come back byte for byte, so even a rewrite with
    // other line endings would fail.
    const QByteArray before = "[Window]\nLeft=3\n";
    writeIni(before);
    m_sync->start();
    // Both buttons are tried in turn on the same dialog, each time with no field touched.
    for (const char *button : {"mOk", "bCancel"}) {
        showSyncPage();
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        QCOMPARE(ini(), before);
    }
    // Cancel after typing a server: nothing either.
    showSyncPage();
    child<QLineEdit>("eServer")->setText(QStringLiteral("https://dav.example.com/"));
    QTest::mouseClick(child<QPushButton>("bCancel"), Qt::LeftButton);
    QCOMPARE(ini(), before);
    // No thread means no sync was started, and the secret store stays empty.
    QVERIFY(!m_sync->hasThread());
    QCOMPARE(m_secrets.secrets.size(), 0);
}

void SyncPageTest::addressWithCredentials_isRefusedAndNothingWritten_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("server");
    // The rows cover user info in the address with and without a password, a leading space, no
    // scheme, and the same kind of address sent through Sync now instead of Ok.
    QTest::newRow("Ok, user and password") << "mOk"
                                           << "https://alice:pw@dav.example.com/";
    QTest::newRow("Ok, user only") << "mOk"
                                   << " http://alice@127.0.0.1:1/dav/";
    QTest::newRow("Ok, without scheme") << "mOk"
                                        << "alice:pw@dav.example.com";
    QTest::newRow("Sync now") << "bSyncNow"
                              << "https://alice:pw@dav.example.com/";
}

void SyncPageTest::addressWithCredentials_isRefusedAndNothingWritten()
{
    QFETCH(QString, button);
    QFETCH(QString, server);
    const QByteArray before = "[Window]\nLeft=3\n";
    writeIni(before);
    m_sync->start();
    showSyncPage();
    child<QLineEdit>("eServer")->setText(server);
    // Leaving the Sync page before Ok checks that the dialog switches back to index 2 to show the
    // reason.
    if (button == QLatin1String("mOk")) // Ok from another page
        child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    child<QLineEdit>("eUser")->setText(QStringLiteral("alice"));
    child<QLineEdit>("ePassword")->setText(QStringLiteral("s3cret"));
    // child takes a const char*, so the button's name is converted from the row's QString.
    QTest::mouseClick(child<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);

    // The dialog stays open on the Sync page with the reason; nothing reached the file, the
    // secret store or the network, and the typed values are still there to be mended.
    QVERIFY(m_dlg->isVisible());
    QCOMPARE(child<QTabWidget>("PageControl1")->currentIndex(), 2);
    QCOMPARE(status(), QStringLiteral("Put the user name and password in their own fields."));
    QCOMPARE(ini(), before);
    QCOMPARE(m_secrets.secrets.size(), 0);
    QVERIFY(!m_sync->hasThread());
    // The text is kept exactly as typed, leading space included.
    QCOMPARE(child<QLineEdit>("eServer")->text(), server);

    // Mended, it goes through.
    child<QLineEdit>("eServer")->setText(QStringLiteral("http://127.0.0.1:1/dav/"));
    QTest::mouseClick(child<QPushButton>("mOk"), Qt::LeftButton);
    QVERIFY(!m_dlg->isVisible());
    QVERIFY(ini().contains("Server=http://127.0.0.1:1/dav/"));
}

void SyncPageTest::noSecretStore_saysSoOnThePage()
{
    // With the store reported unavailable, the password cannot be saved, so it is expected to live
    // only for this session.
    m_secrets.available = false;
    m_sync->start();
    showSyncPage();
    child<QLineEdit>("eServer")->setText(QStringLiteral("http://127.0.0.1:1/"));
    child<QLineEdit>("eUser")->setText(QStringLiteral("alice"));
    child<QLineEdit>("ePassword")->setText(QStringLiteral("s3cret"));
    QTest::mouseClick(child<QPushButton>("mOk"), Qt::LeftButton);
    showSyncPage();
    // QTRY is used because the status only appears after the controller has handled the new
    // settings.
    QTRY_VERIFY(status().contains(
        QStringLiteral("No secret store: the password is kept for this session.")));
    QVERIFY(!ini().contains("s3cret"));
    // The field still shows the password even though neither the file nor the store holds it.
    QCOMPARE(child<QLineEdit>("ePassword")->text(), QStringLiteral("s3cret"));
}

void SyncPageTest::severalTaskLists_offerAChoice()
{
    // Radicale is an external program, so the test is skipped when it is absent instead of
    // failing.
    if (!RadicaleServer::available())
        QSKIP("radicale is not installed (deps.sh installs it)");
    RadicaleServer server;
    QVERIFY(server.start());
    server.makeTaskList(QStringLiteral("carol"), QStringLiteral("Home"));
    const QUrl work = server.makeTaskList(QStringLiteral("carol"), QStringLiteral("Work"));
    // The password is stored ahead of time under the user, "@" and server-root key, the same
    // format the Ok test checks.
    m_secrets.secrets.insert(QStringLiteral("carol@") + server.root().toString(),
                             RadicaleServer::password());
    // This single local task is expected to end up as exactly one resource on the chosen list.
    m_tasks.add("To the chosen list");
    m_sync->start();
    showSyncPage();
    child<QLineEdit>("eServer")->setText(server.root().toString());
    child<QLineEdit>("eUser")->setText(QStringLiteral("carol"));
    child<QLineEdit>("ePassword")->setText(RadicaleServer::password());
    // The first finished signal comes when the sync stops to ask for a list, the second after the
    // choice has been made.
    QSignalSpy finished(m_sync.get(), &SyncController::finished);
    QTest::mouseClick(child<QPushButton>("bSyncNow"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20'000);
    auto *lists = child<QComboBox>("cbTaskList");
    QVERIFY(lists->isVisible());
    QCOMPARE(status(), QStringLiteral("This server has several task lists: choose one."));
    QCOMPARE(lists->count(), 3);
    const int index = lists->findText(QStringLiteral("Work"));
    // The index must be above 0, so a hit on the first entry fails.
    QVERIFY(index > 0);
    lists->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for user interaction, so the
    // signal the page reacts to is emitted by hand.
    Q_EMIT lists->activated(index);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20'000);
    QVERIFY(!lists->isVisible());
    QVERIFY(status().startsWith(QStringLiteral("Last sync: ")));
    QCOMPARE(server.resources(work, QStringLiteral("carol")).size(), 1);
}

void SyncPageTest::syncNow_becomesCancelWhileSyncing()
{
    // A server that accepts the connection and never answers.
    FakeHttpServer silent;
    // An empty answer means the request is accepted but no reply is ever sent, so the sync stays
    // busy until it is cancelled.
    silent.answer = [](const FakeHttpServer::Request &) { return QByteArray(); };
    m_sync->start();
    showSyncPage();
    child<QLineEdit>("eServer")->setText(QString::fromLatin1(silent.base() + "/dav/"));
    auto *button = child<QPushButton>("bSyncNow");
    QSignalSpy finished(m_sync.get(), &SyncController::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    // QTRY is used because the label changes only once the sync has actually started.
    QTRY_COMPARE(button->text(), QStringLiteral("Cancel"));
    // Waiting for the request to arrive makes the click below cancel a sync that is really in
    // progress.
    QTRY_VERIFY(!silent.requests.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5'000);
    // The first argument of the first finished signal is the result, compared as an int with
    // Cancelled.
    QCOMPARE(finished.first().first().toInt(), int(SyncEngine::Result::Cancelled));
    QCOMPARE(button->text(), QStringLiteral("Sync now"));
    QCOMPARE(status(), QStringLiteral("Sync cancelled."));
}

void SyncPageTest::screenReader_namesTheInputs_andHearsTheStatusChange()
{
    m_sync->start();
    showSyncPage();
    // A missing interface yields readable text that fails the comparison, instead of a null
    // dereference.
    const auto text = [this](const char *name, QAccessible::Text which) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child<QWidget>(name));
        return iface ? iface->text(which) : QStringLiteral("<no interface>");
    };
    // Each input is named by its caption, as the item editor's are; the interval's unit
    // follows its value.
    const QList<std::pair<const char *, const char *>> names = {{"eServer", "Server:"},
                                                                {"eUser", "User name:"},
                                                                {"ePassword", "Password:"},
                                                                {"seInterval", "Sync every"},
                                                                {"lStatus", "Sync status"}};
    for (const auto &[name, caption] : names)
        QCOMPARE(text(name, QAccessible::Name), QLatin1String(caption));
    QCOMPARE(text("seInterval", QAccessible::Description), QStringLiteral("minutes"));
    // A screen reader must treat the password field as editable text marked as a password edit.
    QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>("ePassword"))->role(),
             QAccessible::EditableText);
    QVERIFY(
        QAccessible::queryAccessibleInterface(child<QWidget>("ePassword"))->state().passwordEdit);

    // The status line's text is its description, told afresh at every new status (the change
    // event itself reaches the accessibility bus only: accessibility_bus_test hears it).
    QCOMPARE(text("lStatus", QAccessible::Description), status());
    // An unreachable address produces a quick and predictable new status.
    child<QLineEdit>("eServer")->setText(QStringLiteral("http://127.0.0.1:1/dav/"));
    QTest::mouseClick(child<QPushButton>("bSyncNow"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("Could not reach the server.")),
                             10'000);
    QCOMPARE(text("lStatus", QAccessible::Description), status());
    QCOMPARE(text("lStatus", QAccessible::Name), QStringLiteral("Sync status"));
}

QTEST_MAIN(SyncPageTest)
#include "sync_page_test.moc"
