// The notification-area icon and its menu, and the bottom row's option, help and about
// buttons.
#include "main_window/mainwin.h"

#include "about/About.h"
#include "item_editor/Detail.h"
#include "main_window/BarButton.h"
#include "main_window/NamedAction.h"
#include "messages/Errors.h"
#include "options/Option.h"
#include "pictures/Pictures.h"
#include "platform/DocumentOpener.h"

#include <QMenu>
#include <QSystemTrayIcon>

// Builds the tray menu, connects its actions to the click handlers below, and shows the icon. The
// aboutToShow handler reads m_rolledUp each time, so the second item's caption follows the current
// state.
void TfrmMain::AddTrayIcon()
{
    pmTray = new QMenu(this);
    pmTray->setObjectName(QStringLiteral("pmTray"));
    tmNew = NamedAction(pmTray, "tmNew", tr("&New item"));
    tmUpDown = NamedAction(pmTray, "tmUpDown", tr("Minimize", "the tray menu: roll the window up"));
    tmOption = NamedAction(pmTray, "tmOption", tr("Option"));
    pmTray->addSeparator();
    About1 = NamedAction(pmTray, "About1", tr("About"));
    tmVisit = NamedAction(pmTray, "tmVisit", QLatin1String(HomePageAddress));
    Help1 = NamedAction(pmTray, "Help1", tr("Help"));
    pmTray->addSeparator();
    Exit1 = NamedAction(pmTray, "Exit1", tr("&Exit"));
    connect(tmNew, &QAction::triggered, this, &TfrmMain::tmNewClick);
    connect(tmUpDown, &QAction::triggered, this, &TfrmMain::tmUpDownClick);
    connect(tmOption, &QAction::triggered, this, &TfrmMain::tmOptionClick);
    connect(About1, &QAction::triggered, this, &TfrmMain::About1Click);
    connect(Help1, &QAction::triggered, this, &TfrmMain::Help1Click);
    connect(Exit1, &QAction::triggered, this, &TfrmMain::Exit1Click);
    // The second item names what it will do, so its caption is set before each popup.
    connect(pmTray, &QMenu::aboutToShow, this, [this] {
        tmUpDown->setText(m_rolledUp ? tr("Restore", "the tray menu: roll the window down")
                                     : tr("Minimize", "the tray menu: roll the window up"));
    });

    // Parented to the window, so it is destroyed with it. The context menu is the pmTray built
    // above.
    trayIcon = new QSystemTrayIcon(NamedPicture(PictureName::AppIcon), this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    trayIcon->setToolTip(AppName());
    trayIcon->setContextMenu(pmTray);
    connect(trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a double-click acts. Other activation reasons, such as a right-click that
                // opens the context menu, are ignored here.
                if (reason == QSystemTrayIcon::DoubleClick)
                    TrayDoubleClick();
            });
    trayIcon->show();
}

// Hides the icon without deleting it, and does nothing while trayIcon is null.
void TfrmMain::RemoveTrayIcon()
{
    if (trayIcon)
        trayIcon->hide();
}

void TfrmMain::TrayDoubleClick()
{
    // Uses the roll button's own click, so a double-click follows the same path as pressing
    // spUpdown.
    spUpdown->click();
}

void TfrmMain::tmNewClick()
{
    // While the item editor is already on screen the menu item does nothing. Otherwise spAdd's
    // click handler opens it.
    if (frmDetail && frmDetail->isVisible())
        return;
    spAdd->click();
}

void TfrmMain::tmUpDownClick()
{
    SetRolledUp(!m_rolledUp);
}

void TfrmMain::tmOptionClick()
{
    // Same guard as tmNewClick, here for the options dialog.
    if (frmOption && frmOption->isVisible())
        return;
    spOptions->click();
}

void TfrmMain::About1Click()
{
    if (frmAbout && frmAbout->isVisible())
        return;
    spAbout->click();
}

void TfrmMain::Help1Click()
{
    spHelp->click();
}

void TfrmMain::Exit1Click()
{
    close();
}

void TfrmMain::spOptionsClick()
{
    if (TfrmOption *option = optionDialog())
        option->exec();
    // Runs whether the dialog was closed with Ok or Cancel, or optionDialog returned null. It
    // re-applies whatever m_alwaysOnTop now holds.
    SetAlwaysOnTop(m_alwaysOnTop);
}

void TfrmMain::spAboutClick()
{
    if (TfrmAbout *about = aboutDialog())
        about->exec();
}

void TfrmMain::spHelpClick()
{
    const QString help = HelpPagePath();
    // Without an opener nothing happens. If the open fails, the message shows the page's path so
    // the user can open it by hand.
    if (m_services.opener && !m_services.opener->open(help))
        ShowInfo(tr("No browser could be started to show the help. The help page is %1").arg(help));
}

void TfrmMain::BrindleAdClick()
{
    if (m_services.opener)
        OpenDocument(*m_services.opener, QLatin1String(HomePageAddress));
}

ReminderOptions TfrmMain::reminderOptions() const
{
    // Fields in ReminderOptions' declared order: FlashTitle, PopupWindow, PlaySound, SoundFile.
    return {m_flashTitle, m_popupWindow, m_playSound, m_soundFile};
}

// Only stores the values. The settings file changes when SaveSettings runs, which mOkClick calls
// right after this.
void TfrmMain::setReminderOptions(const ReminderOptions &options)
{
    m_flashTitle = options.FlashTitle;
    m_popupWindow = options.PopupWindow;
    m_playSound = options.PlaySound;
    m_soundFile = options.SoundFile;
}
