#include "about/About.h"

#include "about/ClickLabel.h"
#include "messages/Errors.h"
#include "pictures/Pictures.h"
#include "platform/AppPaths.h"
#include "platform/DocumentOpener.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

template <typename Label = QLabel>
Label *makeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Blue (the palette's link colour, which a dark palette makes light), underlined and with a
// hand cursor, like a link in a browser.
void makeLink(QLabel *label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
}

} // namespace

QString HelpPagePath()
{
    return AppPaths::findResource(QStringLiteral("help/help.htm"));
}

void OpenDocument(DocumentOpener &opener, const QString &target)
{
    if (!opener.open(target))
        ShowInfo(
            QCoreApplication::translate("OpenDocument", "No browser could be started to open %1.")
                .arg(target));
}

TfrmAbout::TfrmAbout(DocumentOpener &opener, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_opener(opener)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFont(WindowFont());
    setFixedSize(256, 151);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(16, 8, 225, 49);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);

    auto *image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(8, 8, 32, 32);
    image->setPixmap(NamedPixmap(PictureName::AppIcon, QSize(32, 32), devicePixelRatioF()));

    makeLabel(panel, "Label1", QStringLiteral("Karvel, Version " KARVEL_VERSION), 64, 16);
    makeLabel(this, "Label2", QStringLiteral("Copyright (C) 2025-2026 by"), 16, 64);
    auto *label3 = makeLabel<ClickLabel>(
        this, "Label3", QStringLiteral("The Karvel team (karvel@example.org)"), 16, 80);
    auto *label4 = makeLabel<ClickLabel>(
        this, "Label4",
        QStringLiteral("Homepage (") + QLatin1String(HomePageAddress) + QLatin1Char(')'), 16, 96);
    makeLink(label3);
    makeLink(label4);
    connect(label3, &ClickLabel::clicked, this, &TfrmAbout::Label3Click);
    connect(label4, &ClickLabel::clicked, this, &TfrmAbout::Label4Click);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(168, 120, 75, 25);
    connect(ok, &QPushButton::clicked, this, &TfrmAbout::Button1Click);

    FormCreate();
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts on "&Ok", so Enter closes the box rather than opening a link.
    if (!event->spontaneous())
        findChild<QPushButton *>(QStringLiteral("Button1"))->setFocus(Qt::OtherFocusReason);
}

void TfrmAbout::FormCreate()
{
    CenterOnScreen(this);
}

void TfrmAbout::Label3Click()
{
    OpenDocument(m_opener, QLatin1String(AuthorMailAddress));
}

void TfrmAbout::Label4Click()
{
    OpenDocument(m_opener, QLatin1String(HomePageAddress));
}

void TfrmAbout::Button1Click()
{
    accept();
}
