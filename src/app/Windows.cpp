#include "app/Windows.h"

#include "about/About.h"
#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "options/Option.h"
#include "sync/SyncController.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

std::unique_ptr<TfrmMain> createWindows(const MainServices &services,
                                        const std::function<void(TfrmMain &)> &created)
{
    auto main = std::make_unique<TfrmMain>(services);
    if (created)
        created(*main);
    main->FormCreate();
    TfrmMain *window = main.get();
    auto *detail = new TfrmDetail(window);
    detail->setNextSidSource([window] { return window->nextSid(); });
    auto *about = new TfrmAbout(*services.opener, window);
    auto *option = new TfrmOption(*window, *services.runValues, *services.sound, window);
    window->attachDialogs(detail, about, option);

    // The sync: the controller costs nothing until a server is set; it starts once the window
    // is shown, when the event loop runs.
    if (services.secrets && services.syncEngines) {
        const QString state =
            QFileInfo(window->taskFile().path()).dir().filePath(QStringLiteral("sync-state"));
        auto *sync = new SyncController(*window, *services.secrets, {SettingsPath(), state},
                                        services.syncEngines, window);
        sync->setObjectName(QStringLiteral("sync"));
        option->attachSync(sync);
        QTimer::singleShot(0, sync, &SyncController::start);
    }
    return main;
}
