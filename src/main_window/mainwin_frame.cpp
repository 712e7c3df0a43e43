// The main window's frame: layout, bar, dragging, sizing, roll-up and always-on-top.
#include "main_window/mainwin.h"

#include "about/About.h"
#include "main_window/PictureButton.h"
#include "messages/Errors.h"
#include "pictures/Pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

ResizeEdge ResizeZone(QPoint pos, QSize size)
{
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    const int b = ResizeBorder, c = 3 * ResizeBorder;
    if (x < c && y < c)
        return ResizeEdge::TopLeft;
    if (x > w - c && y < c)
        return ResizeEdge::TopRight;
    if (x > w - c && y > h - c)
        return ResizeEdge::BottomRight;
    if (x < c && y > h - c)
        return ResizeEdge::BottomLeft;
    if (x < b)
        return ResizeEdge::Left;
    if (y < b)
        return ResizeEdge::Top;
    if (x > w - b)
        return ResizeEdge::Right;
    if (y > h - b)
        return ResizeEdge::Bottom;
    return ResizeEdge::None;
}

Qt::CursorShape ResizeCursor(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::TopLeft:
    case ResizeEdge::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizeEdge::TopRight:
    case ResizeEdge::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizeEdge::Left:
    case ResizeEdge::Right:
        return Qt::SizeHorCursor;
    case ResizeEdge::Top:
    case ResizeEdge::Bottom:
        return Qt::SizeVerCursor;
    case ResizeEdge::None:
        break;
    }
    return Qt::ArrowCursor;
}

QPoint SnapToScreen(QPoint topLeft, QSize window, QSize screen)
{
    int left = topLeft.x(), top = topLeft.y();
    if (left < SnapDistance)
        left = 0;
    if (left > screen.width() - window.width() - SnapDistance)
        left = screen.width() - window.width();
    if (top < SnapDistance)
        top = 0;
    if (top > screen.height() - window.height() - SnapDistance)
        top = screen.height() - window.height();
    return {left, top};
}

QRect ResizedGeometry(QRect start, ResizeEdge edge, QPoint delta, QSize minimum)
{
    int left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    const int e = static_cast<int>(edge);
    const bool movesLeft = e == 1 || e == 4 || e == 7;
    const bool movesRight = e == 2 || e == 5 || e == 8;
    const bool movesTop = e == 3 || e == 4 || e == 5;
    const bool movesBottom = e == 6 || e == 7 || e == 8;
    if (movesLeft)
        left = std::min(left + delta.x(), right + 1 - minimum.width());
    if (movesRight)
        right = std::max(right + delta.x(), left + minimum.width() - 1);
    if (movesTop)
        top = std::min(top + delta.y(), bottom + 1 - minimum.height());
    if (movesBottom)
        bottom = std::max(bottom + delta.y(), top + minimum.height() - 1);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QColor ColorFromRef(int ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

namespace {

QFrame *panel(QWidget *parent, const char *name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

} // namespace

TfrmMain::TfrmMain(const MainServices &services, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), m_services(services)
{
    if (!m_services.trayAvailable)
        m_services.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    askExportFileName = [this] { return defaultExportFileName(); };
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("frmMain"));
    setWindowIcon(NamedPicture(QStringLiteral("APPICON")));
    setFont(WindowFont());
    resize(208, 356);
    buildFrame();
    buildLists();
    buildMenus();

    tmAlarm = new QTimer(this);
    tmAlarm->setInterval(400);
    connect(tmAlarm, &QTimer::timeout, this, &TfrmMain::tmAlarmTimer);
    tmTodoItemFlash = new QTimer(this);
    tmTodoItemFlash->setInterval(700);
    connect(tmTodoItemFlash, &QTimer::timeout, this, &TfrmMain::tmTodoItemFlashTimer);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    SetBarText(AppName());
    // Qt::Tool keeps the window off the task bar.
    AddTrayIcon();
    MaxSid = 0;
    taskFile.OpenTaskFile(DataPath());
    LoadAllTasks();
    LoadSettings();
}

void TfrmMain::attachDialogs(TfrmDetail *detail, TfrmAbout *about, TfrmOption *option)
{
    frmDetail = detail;
    frmAbout = about;
    frmOption = option;
}

void TfrmMain::ApplyArguments(const QStringList &arguments)
{
    // arguments[0] is the program itself.
    if (arguments.size() < 2)
        return;
    // Only the ASCII letters are made capital: "MIN" in any letter case, nothing else.
    QString first = arguments.at(1);
    for (QChar &c : first) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    if (first == QLatin1String("MIN"))
        SetRolledUp(true);
}

void TfrmMain::buildFrame()
{
    Panel2 = panel(this, "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(2);
    Panel2->setMouseTracking(true);
    Panel2->installEventFilter(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel2);

    // The frame's own 2-pixel bevel is the margin: the bevel alone gets the mouse.
    auto *inner = new QVBoxLayout(Panel2);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    pBar = panel(Panel2, "pBar");
    pBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pBar->setLineWidth(1);
    pBar->setFixedHeight(19);
    pBar->setAutoFillBackground(true);
    // The resize cursors belong to the bevel alone.
    pBar->setCursor(Qt::ArrowCursor);
    inner->addWidget(pBar);

    lBar = new QLabel(pBar);
    lBar->setObjectName(QStringLiteral("lBar"));
    QFont barFont(QStringLiteral("MS Sans Serif"));
    barFont.setPixelSize(11);
    barFont.setBold(true);
    lBar->setFont(barFont);
    lBar->setAccessibleName(QStringLiteral("Bar"));
    lBar->installEventFilter(this);
    spUpdown = PictureButton(pBar, "spUpdown", "UPBMP", QStringLiteral("Roll up"), QSize(18, 16));
    SpeedButton2 =
        PictureButton(pBar, "SpeedButton2", "CLOSE", QStringLiteral("Close"), QSize(18, 16));
    auto *bar = new QHBoxLayout(pBar);
    // Inside the bar's 1-pixel bevel: the text, then the two 18 x 16 buttons at the right.
    bar->setContentsMargins(0, 0, 1, 0);
    bar->setSpacing(0);
    bar->addWidget(lBar, 1);
    bar->addSpacing(4);
    bar->addWidget(spUpdown, 0, Qt::AlignTop);
    bar->addSpacing(2);
    bar->addWidget(SpeedButton2, 0, Qt::AlignTop);
    connect(spUpdown, &QToolButton::clicked, this, [this] { SetRolledUp(!RolledUp); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { close(); });

    Panel1 = panel(Panel2, "Panel1");
    // Rolled up, the window is only as tall as its bar: the lists may shrink to nothing.
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    Panel1->setMinimumSize(0, 0);
    Panel1->setCursor(Qt::ArrowCursor);
    inner->addWidget(Panel1, 1);
    auto *body = new QVBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setMinimumSize(0, 0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    body->addWidget(PageControl1, 1);

    Panel4 = panel(Panel1, "Panel4");
    Panel4->setFixedHeight(33);
    body->addWidget(Panel4);
    BrindleAd = new QLabel(Panel4);
    BrindleAd->setObjectName(QStringLiteral("BrindleAd"));
    BrindleAd->setPixmap(NamedPixmap(QStringLiteral("BANNER"), QSize(88, 31), devicePixelRatioF()));
    BrindleAd->setFixedSize(88, 31);
    BrindleAd->setCursor(Qt::PointingHandCursor);
    BrindleAd->setToolTip(QLatin1String(HomePageAddress));
    BrindleAd->setAccessibleName(QLatin1String(HomePageAddress));
    BrindleAd->installEventFilter(this);
    spOptions =
        PictureButton(Panel4, "spOptions", "BTN_OPTION", QStringLiteral("Option"), QSize(26, 26));
    spHelp = PictureButton(Panel4, "spHelp", "BTN_HELP", QStringLiteral("Help"), QSize(26, 26));
    spAbout = PictureButton(Panel4, "spAbout", "BTN_ABOUT", QStringLiteral("About"), QSize(26, 26));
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
}

void TfrmMain::SetBarText(const QString &text)
{
    BarText = text;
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
    TitleColor = color;
    setBarTextColor(color);
}

void TfrmMain::SetTitleBackground(int color)
{
    TitleBackground = color;
    QPalette pal = pBar->palette();
    pal.setColor(QPalette::Window, ColorFromRef(color));
    pBar->setPalette(pal);
}

void TfrmMain::setRollGlyph(const char *name)
{
    spUpdown->setIcon(NamedPicture(QLatin1String(name)));
    const QString tip = RolledUp ? QStringLiteral("Roll down") : QStringLiteral("Roll up");
    spUpdown->setToolTip(tip);
    spUpdown->setAccessibleName(tip);
}

void TfrmMain::SetRolledUp(bool rolled)
{
    if (rolled) {
        setMinimumSize(MinWidth, MinHeightRolled);
        if (!RolledUp)
            RestoreHeight = height();
        RolledUp = true;
        setRollGlyph("downbmp");
        resize(width(), pBar->height() + 4);
        // Without a notification area a hidden window could never be brought back, so the
        // bar stays on screen there whatever KeepBar says.
        if (KeepBar || !m_services.trayAvailable())
            show();
        else
            hide();
    } else {
        setMinimumSize(MinWidth, MinHeightUnrolled);
        const bool wasRolled = RolledUp;
        RolledUp = false;
        setRollGlyph("UPBMP");
        if (wasRolled)
            resize(width(), std::max(RestoreHeight, MinHeightUnrolled));
        show();
    }
}

void TfrmMain::applyWindowFlags()
{
    const QRect place = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, AlwaysOnTop);
    // Changing the flags re-creates the native window hidden: put it back as it was.
    setGeometry(place);
    if (visible) {
        if (!AlwaysOnTop)
            setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void TfrmMain::SetAlwaysOnTop(bool on)
{
    AlwaysOnTop = on;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on)
        applyWindowFlags();
}

void TfrmMain::lBarMouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DragOrigin = event->position().toPoint();
}

void TfrmMain::lBarMouseMove(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    const QPoint wanted = pos() + p - DragOrigin;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
    move(SnapToScreen(wanted, size(), screenSize));
}

void TfrmMain::Panel2MouseMove(QMouseEvent *event)
{
    if (m_sizingEdge != ResizeEdge::None) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_sizingEdge = ResizeEdge::None;
            return;
        }
        const QPoint delta = event->globalPosition().toPoint() - m_sizingStart;
        setGeometry(ResizedGeometry(m_sizingGeometry, m_sizingEdge, delta, minimumSize()));
        return;
    }
    const ResizeEdge edge =
        RolledUp ? ResizeEdge::None : ResizeZone(Panel2->mapTo(this, event->pos()), size());
    Panel2->setCursor(ResizeCursor(edge));
}

void TfrmMain::Panel2MouseDown(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || RolledUp)
        return;
    const ResizeEdge edge = ResizeZone(Panel2->mapTo(this, event->pos()), size());
    if (edge == ResizeEdge::None)
        return;
    static const QHash<ResizeEdge, Qt::Edges> edges = {
        {ResizeEdge::Left, Qt::LeftEdge},
        {ResizeEdge::Right, Qt::RightEdge},
        {ResizeEdge::Top, Qt::TopEdge},
        {ResizeEdge::Bottom, Qt::BottomEdge},
        {ResizeEdge::TopLeft, Qt::TopEdge | Qt::LeftEdge},
        {ResizeEdge::TopRight, Qt::TopEdge | Qt::RightEdge},
        {ResizeEdge::BottomLeft, Qt::BottomEdge | Qt::LeftEdge},
        {ResizeEdge::BottomRight, Qt::BottomEdge | Qt::RightEdge},
    };
    QWindow *window = windowHandle();
    if (window && window->startSystemResize(edges.value(edge)))
        return;
    // The window system does not size for us: size the window while the button is held.
    m_sizingEdge = edge;
    m_sizingStart = event->globalPosition().toPoint();
    m_sizingGeometry = geometry();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lBar) {
        if (type == QEvent::MouseButtonPress)
            lBarMouseDown(static_cast<QMouseEvent *>(event));
        else if (type == QEvent::MouseMove)
            lBarMouseMove(static_cast<QMouseEvent *>(event));
        else if (type == QEvent::MouseButtonDblClick &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            spUpdown->click();
    } else if (watched == Panel2) {
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
            type == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only the bevel itself is the resize border: what the controls inside pass up to
            // their parent is not the border's (unless the border is being dragged).
            const bool fromInside = m_sizingEdge == ResizeEdge::None &&
                                    Panel2->childAt(mouse->position().toPoint()) != nullptr;
            if (type == QEvent::MouseButtonRelease)
                m_sizingEdge = ResizeEdge::None;
            else if (!fromInside && type == QEvent::MouseMove)
                Panel2MouseMove(mouse);
            else if (!fromInside)
                Panel2MouseDown(mouse);
        }
    } else if (watched == BrindleAd) {
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            BrindleAdClick();
    } else if (watched == todoShow->viewport() || watched == doneShow->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (watched == todoShow->viewport())
                todoShowMouseDown(me->button(), me->position().toPoint());
            else
                doneShowMouseDown(me->button(), me->position().toPoint());
            // A right press selects as the menu wants it, and nothing more: over empty
            // space the list keeps its selection.
            if (me->button() == Qt::RightButton)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    taskFile.SaveTaskFile();
    SaveSettings();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    if (!AskYesNo(QLatin1String(Msg::QuitQuestion))) {
        event->ignore();
        return;
    }
    RemoveTrayIcon();
    event->accept();
    if (onQuit)
        onQuit();
}
