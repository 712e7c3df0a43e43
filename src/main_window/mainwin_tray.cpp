// The notification-area icon and its menu, and the bottom row's option, help and about
// buttons.
#include "main_window/mainwin.h"

#include "about/About.h"
#include "item_editor/Detail.h"
#include "messages/Errors.h"
#include "options/Option.h"
#include "pictures/Pictures.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolButton>

void TfrmMain::AddTrayIcon()
{
    pmTray = new QMenu(this);
    pmTray->setObjectName(QStringLiteral("pmTray"));
    tmNew = pmTray->addAction(QStringLiteral("&New item"), this, &TfrmMain::tmNewClick);
    tmUpDown = pmTray->addAction(QStringLiteral("Minimize"), this, &TfrmMain::tmUpDownClick);
    tmOption = pmTray->addAction(QStringLiteral("Option"), this, &TfrmMain::tmOptionClick);
    pmTray->addSeparator();
    About1 = pmTray->addAction(QStringLiteral("About"), this, &TfrmMain::About1Click);
    tmVisit = pmTray->addAction(QLatin1String(HomePageAddress));
    Help1 = pmTray->addAction(QStringLiteral("Help"), this, &TfrmMain::Help1Click);
    pmTray->addSeparator();
    Exit1 = pmTray->addAction(QStringLiteral("&Exit"), this, &TfrmMain::Exit1Click);
    // The second item names what it will do, so its caption is set before each popup.
    connect(pmTray, &QMenu::aboutToShow, this, [this] {
        tmUpDown->setText(RolledUp ? QStringLiteral("Restore") : QStringLiteral("Minimize"));
    });

    trayIcon = new QSystemTrayIcon(NamedPicture(QStringLiteral("APPICON")), this);
    trayIcon->setToolTip(AppName());
    trayIcon->setContextMenu(pmTray);
    connect(trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    TrayDoubleClick();
            });
    trayIcon->show();
}

void TfrmMain::RemoveTrayIcon()
{
    if (trayIcon)
        trayIcon->hide();
}

void TfrmMain::TrayDoubleClick()
{
    spUpdown->click();
}

void TfrmMain::tmNewClick()
{
    if (frmDetail && frmDetail->isVisible())
        return;
    spAdd->click();
}

void TfrmMain::tmUpDownClick()
{
    SetRolledUp(!RolledUp);
}

void TfrmMain::tmOptionClick()
{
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
    if (frmOption)
        frmOption->exec();
    SetAlwaysOnTop(AlwaysOnTop);
}

void TfrmMain::spAboutClick()
{
    if (frmAbout)
        frmAbout->exec();
}

void TfrmMain::spHelpClick()
{
    if (m_services.opener)
        OpenDocument(*m_services.opener, HelpPagePath());
}

void TfrmMain::BrindleAdClick()
{
    if (m_services.opener)
        OpenDocument(*m_services.opener, QLatin1String(HomePageAddress));
}

ReminderOptions TfrmMain::reminderOptions() const
{
    return {FlashTitle, PopupWindow, PlaySound, SoundFile};
}

void TfrmMain::setReminderOptions(const ReminderOptions &options)
{
    FlashTitle = options.FlashTitle;
    PopupWindow = options.PopupWindow;
    PlaySound = options.PlaySound;
    SoundFile = options.SoundFile;
}
