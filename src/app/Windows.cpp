#include "app/Windows.h"

#include "about/About.h"
#include "item_editor/Detail.h"
#include "options/Option.h"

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
    return main;
}
