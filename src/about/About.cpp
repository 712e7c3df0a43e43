/*
 * Builds the about box at fixed pixel places in the window font, then widens it where a translated
 * line or the Ok caption needs more room than the design's 256 pixels. Its two link labels hand
 * the mail address and the home page to the shared DocumentOpener through OpenDocument, which
 * reports a program that could not be started; Ok accepts the dialog. The box is centred once,
 * from the constructor, and each showing the program asks for puts the focus on Ok.
 */
#include "about/About.h"

#include "about/ClickLabel.h"
#include "about/FitText.h"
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

// Creates a label of the given type (a QLabel, or a subclass taking text and parent such as
// ClickLabel) owned by parent, puts its top-left at (x, y) and fits it to its text, so the width
// step below can read its right edge.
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
    // Only WindowText is recoloured, the role a label draws its text with, so the palette's Link
    // colour replaces the ordinary text colour.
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
    // Only a false return from open() is reported; the message carries the target itself.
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
    setWindowTitle(tr("About"));
    setFont(WindowFont());
    // The design size; the width is worked out again below once every label is sized to its
    // translated text, while the height stays 151.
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

    // This label's parent is the panel, so its geometry is in panel coordinates and the width step
    // adds panel->x().
    const QLabel *label1 = makeLabel(
        panel, "Label1", tr("Karvel, Version %1").arg(QStringLiteral(KARVEL_VERSION)), 64, 16);
    const QLabel *label2 = makeLabel(this, "Label2", tr("Copyright (C) 2025-2026 by"), 16, 64);
    auto *label3 =
        makeLabel<ClickLabel>(this, "Label3", tr("The Karvel team (karvel@example.org)"), 16, 80);
    auto *label4 = makeLabel<ClickLabel>(
        this, "Label4", tr("Homepage (%1)").arg(QLatin1String(HomePageAddress)), 16, 96);
    makeLink(label3);
    makeLink(label4);
    connect(label3, &ClickLabel::clicked, this, &TfrmAbout::Label3Click);
    connect(label4, &ClickLabel::clicked, this, &TfrmAbout::Label4Click);

    auto *ok = new QPushButton(tr("&Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(168, 120, 75, 25);

    // The box grows just enough where a translated line is longer than the design's room.
    int width = 256;
    // Each line outside the panel starts at x 16 and keeps 16 pixels to its right: a label 250
    // pixels wide has right() 265, so the width becomes max(256, 265 + 1 + 16) = 282.
    const QList<const QLabel *> lines = {label2, label3, label4};
    for (const QLabel *label : lines)
        width = std::max(width, label->geometry().right() + 1 + 16);
    // The version line needs 8 pixels inside the panel and the 15 the design leaves between the
    // panel and the box's right edge.
    width = std::max(width, panel->x() + label1->geometry().right() + 1 + 8 + 15);
    const int okWidth = std::max(75, ButtonWidthFor(ok, ok->text()));
    setFixedSize(width, 151);
    // Keeps the design's margins of 16 on the left and 15 on the right: at width 256 the panel is
    // 225 wide.
    panel->resize(width - 31, panel->height());
    // Ok stays 13 pixels from the right edge: at width 256 with width 75 it sits at x 168, as
    // designed.
    ok->setGeometry(width - 13 - okWidth, 120, okWidth, 25);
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

// Runs only from the constructor, after the final size has been fixed.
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
