// The main window's frame: layout, bar, dragging, roll-up and always-on-top; start-up and the
// close request.
#include "main_window/mainwin.h"

#include "about/About.h"
#include "about/ClickLabel.h"
#include "main_window/BarButton.h"
#include "main_window/BarLabel.h"
#include "main_window/CommandKeys.h"
#include "main_window/FrameGeometry.h"
#include "main_window/PictureButton.h"
#include "main_window/SizingBevel.h"
#include "messages/Errors.h"
#include "pictures/Pictures.h"
#include "platform/Ascii.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Notifier.h"
#include "platform/WindowSystem.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

QColor ColorFromRef(int ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

namespace {

// A frameless tool window is otherwise a mere "client" area to assistive technology; it is
// the program's main window, announced by its accessible name.
QAccessibleInterface *mainWindowFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TfrmMain") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

template <typename Frame> Frame *panel(QWidget *parent, const char *name)
{
    auto *p = new Frame(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

} // namespace

TfrmMain::TfrmMain(const MainServices &services, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), m_services(services),
      // The per-user data folder appears with the first save.
      m_taskFile(std::make_unique<BackgroundFileWriter>(
          services.writeTaskFile
              ? services.writeTaskFile
              : BackgroundFileWriter::atomicWrite(AtomicFile::MissingFolder::CreatePrivate)))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(mainWindowFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    if (!m_services.trayAvailable)
        m_services.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!m_services.canPlaceWindows)
        m_services.canPlaceWindows = [] { return WindowSystem::canPlaceWindows(); };
    setObjectName(QStringLiteral("frmMain"));
    // The window system knows the window by its designed title; assistive technology
    // announces the program's name.
    setWindowTitle(QStringLiteral("frmMain"));
    setAccessibleName(AppName());
    setWindowIcon(NamedPicture(PictureName::AppIcon));
    setFont(WindowFont());
    resize(208, 356);
    buildFrame();
    buildLists();
    buildMenus();
    setKeyboardOrder();

    tmAlarm = new QTimer(this);
    tmAlarm->setObjectName(QStringLiteral("tmAlarm"));
    tmAlarm->setInterval(400);
    connect(tmAlarm, &QTimer::timeout, this, &TfrmMain::tmAlarmTimer);
    tmTodoItemFlash = new QTimer(this);
    tmTodoItemFlash->setObjectName(QStringLiteral("tmTodoItemFlash"));
    tmTodoItemFlash->setInterval(700);
    connect(tmTodoItemFlash, &QTimer::timeout, this, &TfrmMain::tmTodoItemFlashTimer);
    if (m_services.notifier)
        connect(m_services.notifier, &Notifier::actionInvoked, this, &TfrmMain::notificationAction);
}

TfrmMain::~TfrmMain()
{
    // The lists show records the window holds; they go before the records do.
    delete PageControl1;
}

void TfrmMain::FormCreate()
{
    SetBarText(AppName());
    // Qt::Tool keeps the window off the task bar.
    AddTrayIcon();
    m_maxSid = 0;
    m_taskFile.OpenTaskFile(m_services.taskFilePath);
    LoadAllTasks();
    LoadSettings();
}

void TfrmMain::attachDialogs(std::function<TfrmDetail *()> detail,
                             std::function<TfrmAbout *()> about,
                             std::function<TfrmOption *()> option)
{
    m_makeDetail = std::move(detail);
    m_makeAbout = std::move(about);
    m_makeOption = std::move(option);
}

TfrmDetail *TfrmMain::detailDialog()
{
    if (!frmDetail && m_makeDetail)
        frmDetail = m_makeDetail();
    return frmDetail;
}

TfrmAbout *TfrmMain::aboutDialog()
{
    if (!frmAbout && m_makeAbout)
        frmAbout = m_makeAbout();
    return frmAbout;
}

TfrmOption *TfrmMain::optionDialog()
{
    if (!frmOption && m_makeOption)
        frmOption = m_makeOption();
    return frmOption;
}

void TfrmMain::ApplyArguments(const QStringList &arguments)
{
    // arguments[0] is the program itself; only the ASCII letters have a case.
    if (arguments.size() >= 2 && Ascii::toUpper(arguments.at(1)) == QLatin1String("MIN"))
        SetRolledUp(true);
}

void TfrmMain::buildFrame()
{
    Panel2 = panel<SizingBevel>(this, "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(2);
    connect(Panel2, &SizingBevel::sizingStarted, this, [this] { m_userSizing = true; });
    connect(Panel2, &SizingBevel::sizingEnded, this, [this] { m_userSizing = false; });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel2);

    // The frame's own 2-pixel bevel is the margin: the bevel alone gets the mouse.
    auto *inner = new QVBoxLayout(Panel2);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    pBar = panel<QFrame>(Panel2, "pBar");
    pBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pBar->setLineWidth(1);
    pBar->setFixedHeight(19);
    pBar->setAutoFillBackground(true);
    // The resize cursors belong to the bevel alone.
    pBar->setCursor(Qt::ArrowCursor);
    inner->addWidget(pBar);

    lBar = panel<BarLabel>(pBar, "lBar");
    QFont barFont(QStringLiteral("MS Sans Serif"));
    barFont.setPixelSize(11);
    barFont.setBold(true);
    lBar->setFont(barFont);
    // No accessible name: the label's name is its text, so the ringing text is heard.
    spUpdown = new BarButton(pBar, "spUpdown", PictureName::UpBmp, tr("Roll up"), QSize(18, 16));
    SpeedButton2 =
        new BarButton(pBar, "SpeedButton2", PictureName::Close, tr("Close"), QSize(18, 16));
    SpeedButton2->setKeys(CommandKeys::Quit);
    auto *bar = new QHBoxLayout(pBar);
    // Inside the bar's 1-pixel bevel: the text, then the two 18 x 16 buttons at the right.
    bar->setContentsMargins(0, 0, 1, 0);
    bar->setSpacing(0);
    bar->addWidget(lBar, 1);
    bar->addSpacing(4);
    bar->addWidget(spUpdown, 0, Qt::AlignTop);
    bar->addSpacing(2);
    bar->addWidget(SpeedButton2, 0, Qt::AlignTop);
    connect(spUpdown, &QToolButton::clicked, this, [this] { SetRolledUp(!m_rolledUp); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { close(); });
    connect(lBar, &BarLabel::pressed, this, &TfrmMain::startMove);
    connect(lBar, &BarLabel::dragged, this, &TfrmMain::dragBy);
    connect(lBar, &BarLabel::doubleClicked, spUpdown, &QToolButton::click);

    Panel1 = panel<QWidget>(Panel2, "Panel1");
    // Rolled up, the window is only as tall as its bar: the lists may shrink to nothing.
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    Panel1->setMinimumSize(0, 0);
    Panel1->setCursor(Qt::ArrowCursor);
    inner->addWidget(Panel1, 1);
    auto *body = new QVBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    PageControl1 = panel<QTabWidget>(Panel1, "PageControl1");
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setMinimumSize(0, 0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    body->addWidget(PageControl1, 1);

    Panel4 = panel<QWidget>(Panel1, "Panel4");
    Panel4->setFixedHeight(33);
    body->addWidget(Panel4);
    BrindleAd = panel<ClickLabel>(Panel4, "BrindleAd");
    BrindleAd->setPixmap(NamedPixmap(PictureName::Banner, QSize(88, 31), devicePixelRatioF()));
    BrindleAd->setFixedSize(88, 31);
    BrindleAd->setCursor(Qt::PointingHandCursor);
    BrindleAd->setToolTip(QLatin1String(HomePageAddress));
    // Named for what it opens; the address is its description (the tooltip).
    BrindleAd->setAccessibleName(tr("%1 home page").arg(AppName()));
    spOptions =
        new PictureButton(Panel4, "spOptions", PictureName::BtnOption, tr("Option"), QSize(26, 26));
    spHelp = new PictureButton(Panel4, "spHelp", PictureName::BtnHelp, tr("Help"), QSize(26, 26));
    spAbout =
        new PictureButton(Panel4, "spAbout", PictureName::BtnAbout, tr("About"), QSize(26, 26));
    auto *row = new QHBoxLayout(Panel4);
    row->setContentsMargins(4, 0, 5, 0);
    row->setSpacing(0);
    row->addWidget(BrindleAd, 0, Qt::AlignTop);
    row->addStretch(1);
    row->addWidget(spOptions);
    row->addWidget(spHelp);
    row->addSpacing(1);
    row->addWidget(spAbout);
    connect(spOptions, &QToolButton::clicked, this, &TfrmMain::spOptionsClick);
    connect(spHelp, &QToolButton::clicked, this, &TfrmMain::spHelpClick);
    connect(spAbout, &QToolButton::clicked, this, &TfrmMain::spAboutClick);
    connect(BrindleAd, &ClickLabel::clicked, this, &TfrmMain::BrindleAdClick);
}

void TfrmMain::setKeyboardOrder()
{
    // Bar buttons, tabs, the page's list and its buttons, then the bottom row; Tab skips the
    // hidden page's controls. The bar's buttons and the page control come first as they were
    // made (the page control hands the focus on to its tab bar); the rest is ordered here,
    // since the bottom row was made before the pages.
    const QList<QWidget *> order = {PageControl1->tabBar(),
                                    todoShow,
                                    spAdd,
                                    spModify,
                                    spDone,
                                    spDelete,
                                    doneShow,
                                    spUndo,
                                    spShow,
                                    spDelDone,
                                    spExport,
                                    BrindleAd,
                                    spOptions,
                                    spHelp,
                                    spAbout};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

int TfrmMain::defaultWidth() const
{
    // Around the text: the bar's buttons and spacing (its layout at its least, where the
    // text takes no room), the bar's bevel and the window's.
    const int aroundText =
        pBar->layout()->minimumSize().width() + 2 * pBar->frameWidth() + 2 * Panel2->frameWidth();
    // The English text decides, so the width karvel.ini is given never depends on the
    // language; each translation of it is chosen to fit in this width.
    return std::max(MinWidth, aroundText + lBar->textWidth(QLatin1String(Msg::SomethingToDo)));
}

void TfrmMain::SetBarText(const QString &text)
{
    m_barText = text;
    lBar->setText(text);
}

void TfrmMain::setBarTextColor(int color)
{
    m_barTextColor = color;
    QPalette pal = lBar->palette();
    pal.setColor(QPalette::WindowText, ColorFromRef(color));
    lBar->setPalette(pal);
}

void TfrmMain::SetTitleColor(int color)
{
    m_titleColor = color;
    setBarTextColor(color);
    // The bar's glyphs keep the user's text colour while the text flashes.
    spUpdown->setGlyphColor(ColorFromRef(color));
    SpeedButton2->setGlyphColor(ColorFromRef(color));
}

void TfrmMain::SetTitleBackground(int color)
{
    m_titleBackground = color;
    QPalette pal = pBar->palette();
    pal.setColor(QPalette::Window, ColorFromRef(color));
    pBar->setPalette(pal);
}

void TfrmMain::updateRollButton()
{
    spUpdown->setPicture(m_rolledUp ? PictureName::DownBmp : PictureName::UpBmp);
    spUpdown->setTip(m_rolledUp ? tr("Roll down") : tr("Roll up"));
}

void TfrmMain::SetRolledUp(bool rolled)
{
    Panel2->setSizingEnabled(!rolled);
    if (rolled) {
        setMinimumSize(MinWidth, MinHeightRolled);
        if (!m_rolledUp)
            m_restoreHeight = height();
        m_rolledUp = true;
        updateRollButton();
        resize(width(), pBar->height() + 4);
        // Without a notification area a hidden window could never be brought back, so the
        // bar stays on screen there whatever KeepBar says.
        if (m_keepBar || !m_services.trayAvailable())
            show();
        else
            hide();
    } else {
        setMinimumSize(MinWidth, MinHeightUnrolled);
        const bool wasRolled = m_rolledUp;
        m_rolledUp = false;
        updateRollButton();
        if (wasRolled)
            resize(width(), std::max(m_restoreHeight, MinHeightUnrolled));
        show();
    }
}

void TfrmMain::applyWindowFlags()
{
    const QRect place = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
    // Changing the flags re-creates the native window hidden: put it back as it was.
    setGeometry(place);
    if (visible) {
        if (!m_alwaysOnTop)
            setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void TfrmMain::SetAlwaysOnTop(bool on)
{
    m_alwaysOnTop = on;
    // A Wayland client cannot stay on top, and changing the flag re-creates the native window,
    // which makes it jump: the setting is kept for the next X11 session and not applied here.
    if (!m_services.canPlaceWindows())
        return;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on)
        applyWindowFlags();
}

void TfrmMain::startMove()
{
    // A Wayland client cannot move itself: the compositor moves it (without snapping).
    if (!m_services.canPlaceWindows() && windowHandle())
        windowHandle()->startSystemMove();
}

void TfrmMain::dragBy(QPoint offset)
{
    if (!m_services.canPlaceWindows())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
    move(SnapToScreen(pos() + offset, size(), screenSize));
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_userSizing && !m_rolledUp)
        m_userSize = size();
}

void TfrmMain::changeEvent(QEvent *event)
{
    // The window is never minimised: rolling up takes that place.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::changeEvent(event);
}

void TfrmMain::FormCloseQuery()
{
    m_taskFile.SaveTaskFile();
    // Whatever follows may end the program: nothing changed may be left unwritten.
    m_taskFile.WaitForSaves();
    SaveSettings();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    if (!AskYesNo(MsgText(Msg::QuitQuestion))) {
        event->ignore();
        return;
    }
    RemoveTrayIcon();
    event->accept();
    Q_EMIT quitConfirmed();
}
