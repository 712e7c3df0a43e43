#include "app/Windows.h"

#include "about/About.h"
#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "options/Option.h"
#include "sync/SyncController.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

std::unique_ptr<TfrmMain> createWindows(const MainServices &services)
{
    auto main = std::make_unique<TfrmMain>(services);
    main->FormCreate();
    TfrmMain *window = main.get();
    // The dialogs are built the first time the window needs them: building all three cost a
    // start that opens none about a twentieth of its time.
    window->attachDialogs(
        [window] {
            auto *detail = new TfrmDetail(window);
            detail->setNextSidSource([window] { return window->nextSid(); });
            return detail;
        },
        [window, opener = services.opener] { return new TfrmAbout(*opener, window); },
        [window, runValues = services.runValues, sound = services.sound] {
            auto *option = new TfrmOption(*window, *runValues, *sound, window);
            // The sync, when there is one, is a child of the window by then.
            option->attachSync(
                window->findChild<SyncController *>(QString(), Qt::FindDirectChildrenOnly));
            return option;
        });

    // The sync: the controller costs nothing until a server is set; it starts once the window
    // is shown, when the event loop runs.
    if (services.secrets && services.syncEngines) {
        const QString state =
            QFileInfo(window->taskFile().path()).dir().filePath(QStringLiteral("sync-state"));
        auto *sync = new SyncController(*window, *services.secrets, {services.settingsPath, state},
                                        services.syncEngines, window);
        sync->setObjectName(QStringLiteral("sync"));
        QTimer::singleShot(0, sync, &SyncController::start);
    }
    return main;
}
