#include <QProcess>
#include <QTest>

// The font configuration loaded on the warm-up's thread is the one the first text would have
// loaded: every font resolves the same, whether the text waits for the loading or races it.
class FontConfigWarmUpTest : public QObject {
    Q_OBJECT

    static QByteArray resolved(const char *mode)
    {
        QProcess resolver;
        resolver.start(QStringLiteral(RESOLVER_PATH), {QString::fromLatin1(mode)});
        if (!resolver.waitForFinished(60000) || resolver.exitStatus() != QProcess::NormalExit ||
            resolver.exitCode() != 0) {
            qWarning() << mode << "ended" << resolver.exitStatus() << resolver.exitCode()
                       << resolver.readAllStandardError();
            return {};
        }
        return resolver.readAllStandardOutput();
    }

private Q_SLOTS:
    void fontsResolve_asWithoutWarmUp_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("waited for before the first text") << QByteArray("waited");
        // Ends normally too: the process's end waits for the thread nobody waited for.
        QTest::newRow("raced by the first text") << QByteArray("raced");
    }

    void fontsResolve_asWithoutWarmUp()
    {
        QFETCH(QByteArray, mode);
        const QByteArray cold = resolved("cold");
        QVERIFY(cold.contains("families: "));
        QVERIFY(!cold.contains("families: \n"));
        // A few rounds, since a race takes a different course each time.
        for (int round = 0; round < 5; ++round)
            QCOMPARE(resolved(mode.constData()), cold);
    }
};

QTEST_GUILESS_MAIN(FontConfigWarmUpTest)
#include "font_config_warm_up_test.moc"
