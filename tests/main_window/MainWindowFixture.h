#pragma once

// The real main window and its three dialogs in a temporary application folder, with fake
// sound, document and autostart services and a clock the test sets.

#include "about/About.h"
#include "item_editor/Detail.h"
#include "main_window/mainwin.h"
#include "options/Option.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DocumentOpener.h"
#include "platform/RunValueStore.h"
#include "platform/SoundPlayer.h"
#include "store/DateTimeNumber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class FakeSound : public SoundPlayer {
public:
    void play(const QString &name) override { played.append(name); }
    QStringList played;
};

class FakeOpener : public DocumentOpener {
public:
    void open(const QString &target) override { opened.append(target); }
    QStringList opened;
};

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
    QByteArray readFile(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Builds the window the way the program does; a task file that cannot be read throws.
    TfrmMain *start(bool trayAvailable = true)
    {
        MainServices services;
        services.sound = &sound;
        services.opener = &opener;
        services.runValues = &runValues;
        services.trayAvailable = [trayAvailable] { return trayAvailable; };
        main = std::make_unique<TfrmMain>(services);
        main->FormCreate();
        auto *detail = new TfrmDetail(main.get());
        detail->setMaxSidSource([m = main.get()] { return m->MaxSid; });
        auto *about = new TfrmAbout(opener, main.get());
        auto *option = new TfrmOption(*main, runValues, sound, main.get());
        main->attachDialogs(detail, about, option);
        return main.get();
    }

    // Runs `answer` on the next modal window once it is open.
    static void whenModal(std::function<void(QWidget *)> answer)
    {
        QTimer::singleShot(0, [answer] {
            QWidget *w = QApplication::activeModalWidget();
            if (w)
                answer(w);
            else
                whenModal(answer);
        });
    }
    // Presses a standard button of the next message box, remembering its text.
    static void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
    {
        whenModal([button, text](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return;
            if (text)
                *text = box->text();
            box->button(button)->click();
        });
    }
    // Closes any modal left open by a failed test.
    static void closeModals()
    {
        while (QWidget *w = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->done(2);
            else
                w->close();
            QApplication::processEvents();
        }
    }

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
    std::unique_ptr<TfrmMain> main;
};
