#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/KarvelApplication.h"
#include "app/Windows.h"
#include "messages/Errors.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DBusNotifier.h"
#include "platform/DesktopDocumentOpener.h"
#include "platform/InstanceLock.h"
#include "platform/LoadedSoundPlayer.h"
#include "platform/RunValueStore.h"
#include "platform/WindowSystem.h"
#include "sync/LoadedSync.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSessionManager>

#include <csignal>
#include <cstdio>
#include <memory>

int RunKarvel(int argc, char **argv)
{
    // --help and --version answer before anything else: no lock, no file, no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<InfoRequest> info = InfoRequested(arguments)) {
        std::fputs(info->text.toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Without a display Qt would abort the process; say why and end before anything is taken.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    }
    if (WindowSystem::displayMissing(platform, !qEnvironmentVariableIsEmpty("DISPLAY"),
                                     !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))) {
        const QString text = QCoreApplication::translate(
            "RunKarvel", "Karvel needs a graphical session (no display found).");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return 1;
    }

    // A write beyond the file-size limit then fails with the system's reason, which is shown,
    // instead of the signal ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);

    // A second copy ends at once, quietly. Without any lock at all we run unprotected.
    QString refusal;
    const InstanceLock::Result lock =
        InstanceLock::acquire(QLatin1String(InstanceLockName), &refusal);
    if (lock == InstanceLock::Result::AlreadyRunning)
        return 0;

    WindowSystem::preferXWayland();
    KarvelApplication app(argc, argv);
    // A lock another user could hold is never trusted: the user learns why Karvel ends.
    if (lock == InstanceLock::Result::Refused) {
        ShowInfo(refusal);
        return 0;
    }
    LoadedSoundPlayer sound;
    DesktopDocumentOpener opener;
    RunValueStore runValues;
    DBusNotifier notifier;
    // No other copy is saving now: what a save killed before its rename left goes.
    const QString tasks = AppPaths::DataPath();
    const QString settings = AppPaths::SettingsPath();
    const QString syncState = QFileInfo(tasks).dir().filePath(QStringLiteral("sync-state"));
    AtomicFile::removeStrayTemporaries({tasks, settings, runValues.entryPath(), syncState,
                                        syncState + QStringLiteral(".changes")});
    LoadedSync sync;
    MainServices services;
    services.taskFilePath = tasks;
    services.settingsPath = settings;
    services.sound = &sound;
    services.opener = &opener;
    services.runValues = &runValues;
    services.notifier = &notifier;
    services.secrets = &sync;
    services.syncEngines = sync.engines();

    std::unique_ptr<TfrmMain> frmMain;
    app.guard([&] {
        frmMain = createWindows(services);
        // Rules the window does not repeat by itself are computed by the sync's module,
        // loaded the first time such a task is answered.
        frmMain->setCustomRecurrence(sync.recurrence());
        // The handler knows only a window whose creation ended: one that failed is gone by
        // then, its tray icon with it. The tray icon goes after the message, as for any other
        // failure; a change made before the failure reaches the file before the process ends.
        app.beforeExit = [main = QPointer<TfrmMain>(frmMain.get())] {
            if (!main)
                return;
            main->RemoveTrayIcon();
            main->taskFile().WaitForSaves();
        };
        frmMain->ApplyArguments(app.arguments());
    });
    // exit(), not quit(): quit() would first ask every window to close, and the main
    // window answers a close request with the quit question.
    QObject::connect(frmMain.get(), &TfrmMain::quitConfirmed, &app,
                     [] { QCoreApplication::exit(0); });

    // Logging off, shutting down or an ordinary kill: save, then end without asking.
    const auto saveAndQuit = [&app, main = frmMain.get()] {
        app.guard([main] { main->FormCloseQuery(); });
        main->RemoveTrayIcon();
        QCoreApplication::exit(0);
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [saveAndQuit](QSessionManager &) { saveAndQuit(); });
    QObject::connect(&app, &KarvelApplication::terminationRequested, &app, saveAndQuit);
    app.watchTerminationSignals();

    return app.exec();
}
