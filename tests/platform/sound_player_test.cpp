/*
 * Tests how QtSoundPlayer turns a sound name into a file and plays it, and how LoadedSoundPlayer
 * loads its module only when it first plays. initTestCase points AppPaths at a temporary folder
 * that becomes the program's folder. In it go a copy of the chime as Ding.wav, a Bell.WAV that is
 * not a real sound, and a directory named folder.wav. A second temporary folder holding own.wav
 * becomes the current folder. The resolve rows give the lookup order: an existing file as named or
 * relative to the current folder, then the file name matched in the program's folder whatever its
 * case, and otherwise Ding.wav. The play tests watch the player's current effect reach Ready or
 * Error.
 */
#include "platform/AppPaths.h"
#include "platform/LoadedSoundPlayer.h"
#include "platform/QtSoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

class SoundPlayerTest : public QObject {
    Q_OBJECT

private:
    // Made the program's folder in initTestCase through AppPaths::setAppDirOverride;
    // cleanupTestCase clears the override again.
    QTemporaryDir m_appDir;
    // Becomes the current folder and holds own.wav, a sound outside the program's folder.
    QTemporaryDir m_elsewhere;

    QString inApp(const QString &name) const { return m_appDir.filePath(name); }

    // QVERIFY returns from this helper only, but the failure is still recorded against the running
    // test. The content defaults to empty.
    static void touch(const QString &path, const QByteArray &content = {})
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppPaths::setAppDirOverride(m_appDir.path());
        QVERIFY(QFile::copy(QStringLiteral(CHIME_PATH), inApp(QStringLiteral("Ding.wav"))));
        // Named as a WAV in upper case but holding 4096 'x' bytes, so it is found by name and then
        // cannot be decoded.
        touch(inApp(QStringLiteral("Bell.WAV")), QByteArray(4096, 'x'));
        touch(m_elsewhere.filePath(QStringLiteral("own.wav")));
        // A directory with a sound's name; the "folder, not a file" row expects it to be passed
        // over for Ding.wav.
        QVERIFY(QDir().mkpath(inApp(QStringLiteral("folder.wav"))));
        // Done last, so "own.wav" in the rows resolves against this folder and not the one the
        // test was started in.
        QVERIFY(QDir::setCurrent(m_elsewhere.path()));
    }

    void cleanupTestCase() { AppPaths::setAppDirOverride(QString()); }

    void resolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString ding = m_appDir.filePath(QStringLiteral("Ding.wav"));
        const QString bell = m_appDir.filePath(QStringLiteral("Bell.WAV"));
        const QString own = m_elsewhere.filePath(QStringLiteral("own.wav"));
        QTest::newRow("absolute file") << own << own;
        QTest::newRow("relative to current folder") << "own.wav" << own;
        QTest::newRow("app folder, other case") << "bell.wav" << bell;
        QTest::newRow("missing folder, name found in app folder") << "/nowhere/BELL.wav" << bell;
        QTest::newRow("default name in other case") << "Ding.Wav" << ding;
        // A missing file, an empty name and a directory all fall back to Ding.wav rather than to
        // nothing.
        QTest::newRow("missing file") << "nothing.wav" << ding;
        QTest::newRow("empty name") << "" << ding;
        QTest::newRow("folder, not a file") << "folder.wav" << ding;
    }

    void resolve()
    {
        QFETCH(QString, name);
        QTEST(QtSoundPlayer::resolve(name), "expected");
    }

    void play_chimeLoads_andSecondRequestReplacesFirst()
    {
        QtSoundPlayer player;
        QCOMPARE(player.currentEffect(), nullptr);
        // A name that resolves to nothing still creates an effect, for the fallback Ding.wav.
        player.play(QStringLiteral("no such sound"));
        const QSoundEffect *first = player.currentEffect();
        QVERIFY(first);
        QCOMPARE(first->source(), QUrl::fromLocalFile(inApp(QStringLiteral("Ding.wav"))));
        // Without an audio device the effect still loads; it must never hang or error out.
        QTRY_COMPARE_WITH_TIMEOUT(first->status(), QSoundEffect::Ready, 5000);

        // The same file asked for in another case must again give an effect that reaches Ready.
        player.play(QStringLiteral("ding.WAV"));
        const QSoundEffect *second = player.currentEffect();
        QVERIFY(second);
        QTRY_COMPARE_WITH_TIMEOUT(second->status(), QSoundEffect::Ready, 5000);
    }

    void play_undecodableFile_failsSilently()
    {
        QtSoundPlayer player;
        player.play(QStringLiteral("Bell.WAV")); // not a WAV file
        QTRY_COMPARE_WITH_TIMEOUT(player.currentEffect()->status(), QSoundEffect::Error, 5000);
        // An empty name falls back to Ding.wav, which decodes, so a player whose last sound failed
        // still plays the next one.
        player.play(QString());
        QTRY_COMPARE_WITH_TIMEOUT(player.currentEffect()->status(), QSoundEffect::Ready, 5000);
    }

    // The program's player loads the module with its first sound, from the first path that
    // holds it; without one it stays silent.
    void loadedPlayer_loadsTheModuleWithTheFirstSound()
    {
        // The first path does not exist and the second is the built module, so loading has to go
        // past a failed path. Nothing is loaded at construction.
        LoadedSoundPlayer player(
            {m_elsewhere.filePath(QStringLiteral("missing.so")), QStringLiteral(SOUND_MODULE)});
        QVERIFY(!player.loaded());
        player.play(QStringLiteral("no such sound"));
        QVERIFY(player.loaded());
        player.play(QStringLiteral("Ding.wav"));

        // With only a missing path, play has nothing to load and the player stays unloaded without
        // failing.
        LoadedSoundPlayer silent({m_elsewhere.filePath(QStringLiteral("missing.so"))});
        silent.play(QStringLiteral("Ding.wav"));
        QVERIFY(!silent.loaded());
    }
};

QTEST_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
