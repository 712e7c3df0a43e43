// Writing a file from a thread of its own: requests coalesce while a write runs, the last one
// always reaches the file, and a failure comes back once, on the thread that asked.
#include "messages/Failure.h"
#include "platform/BackgroundFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/HeldWrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stands in for the application's fatal-error handler: notes every Failure that escapes an
// event handler, and the thread it escaped on.
class Application : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QCoreApplication::notify(receiver, event);
        } catch (const Failure &failure) {
            failures.append(failure.message());
            failureThreads.append(QThread::currentThread());
            return true;
        }
    }
    QStringList failures;
    QList<QThread *> failureThreads;
};

Application *application()
{
    return static_cast<Application *>(QCoreApplication::instance());
}

} // namespace

class BackgroundFileWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("default.xml"));
        application()->failures.clear();
        application()->failureThreads.clear();
    }

    void partsAreJoined_andTheCallerNeverWaits()
    {
        HeldWrites held;
        BackgroundFileWriter writer(held.function());
        writer.write(m_path, {"<a>", "b", "</a>"});
        held.waitUntilWriting(); // write() returned while the write is held
        QVERIFY(!QFile::exists(m_path));
        held.release();
        writer.waitForIdle();
        QCOMPARE(readAll(m_path), QByteArray("<a>b</a>"));
    }

    void requestsDuringAWrite_endInOneNextWriteOfTheLast()
    {
        HeldWrites held;
        BackgroundFileWriter writer(held.function());
        writer.write(m_path, {"one"});
        held.waitUntilWriting();
        writer.write(m_path, {"two"});
        writer.write(m_path, {"three"});
        held.release();
        writer.waitForIdle();
        QCOMPARE(held.written(), (QByteArrayList{"one", "three"}));
        QCOMPARE(readAll(m_path), QByteArray("three"));
    }

    void destruction_finishesTheWaitingWrite()
    {
        HeldWrites held;
        {
            BackgroundFileWriter writer(held.function());
            writer.write(m_path, {"one"});
            held.waitUntilWriting();
            writer.write(m_path, {"two"});
            held.release();
        }
        QCOMPARE(held.written(), (QByteArrayList{"one", "two"}));
        QCOMPARE(readAll(m_path), QByteArray("two"));
    }

    // The failure is thrown from the event loop of the thread that made the writer; requests
    // made before it is reported are dropped, so the file keeps what it held.
    void failure_isThrownOnTheOwnersThreadOnce_andKeepsTheOldFile()
    {
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        HeldWrites held;
        BackgroundFileWriter writer(held.function());
        {
            const FileSizeLimit limit(7); // "too long" does not fit, "during" and "after" would
            writer.write(m_path, {"too long"});
            held.waitUntilWriting();
            writer.write(m_path, {"during"});
            held.release();
            held.waitUntilWritten(1);
            writer.write(m_path, {"after"});
            QTRY_COMPARE(application()->failures.size(), 1);
        }
        const QString message =
            QStringLiteral("Unable to write to ") + m_path + QStringLiteral(": File too large");
        QCOMPARE(application()->failures, QStringList{message});
        QCOMPARE(application()->failureThreads, QList<QThread *>{QThread::currentThread()});
        writer.waitForIdle(); // reported already: not again
        QCOMPARE(held.written(), QByteArrayList{"too long"});
        QCOMPARE(readAll(m_path), QByteArray("old"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("default.xml")});

        // Once reported, writing goes on.
        writer.write(m_path, {"new"});
        writer.waitForIdle();
        QCOMPARE(readAll(m_path), QByteArray("new"));
    }

    void failure_waitedFor_isThrownThereAndNotAgain()
    {
        BackgroundFileWriter writer;
        const QString path = m_dir->filePath(QStringLiteral("gone/default.xml"));
        writer.write(path, {"x"});
        QVERIFY_THROWS_EXCEPTION(Failure, writer.waitForIdle());
        writer.waitForIdle();
        QCoreApplication::processEvents();
        QVERIFY(application()->failures.isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    BackgroundFileWriterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "background_file_writer_test.moc"
