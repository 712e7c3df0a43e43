#include "options/SyncPage.h"

#include "options/Place.h"

#include "about/FitText.h"
#include "sync/SyncController.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

QLabel *caption(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    return place(new QLabel(text, parent), name, x, y, w, 17);
}

constexpr int FieldX = 72;
constexpr int FieldWidth = 201;
// A longer caption takes this much from the fields before the page has to grow.
constexpr int FieldGives = 40;
// The page is 150 pixels high: four rows of fields, then four lines of status.
constexpr int StatusTop = 96;
constexpr int StatusHeight = 54;

} // namespace

SyncPage::SyncPage(QWidget *parent) : QWidget(parent)
{
    lServer = caption(this, "lServer", tr("Server:"), 8, 6, 62);
    eServer = place(new QLineEdit(this), "eServer", FieldX, 4, FieldWidth, 21);
    eServer->setPlaceholderText(QStringLiteral("https://"));
    lUser = caption(this, "lUser", tr("User name:"), 8, 28, 62);
    eUser = place(new QLineEdit(this), "eUser", FieldX, 26, FieldWidth, 21);
    lPassword = caption(this, "lPassword", tr("Password:"), 8, 50, 62);
    ePassword = place(new QLineEdit(this), "ePassword", FieldX, 48, FieldWidth, 21);
    ePassword->setEchoMode(QLineEdit::Password);
    lEvery = caption(this, "lEvery", tr("Sync every"), 8, 73, 62);
    seInterval = place(new QSpinBox(this), "seInterval", FieldX, 71, 52, 21);
    seInterval->setRange(SyncSettings::MinInterval, SyncSettings::MaxInterval);
    seInterval->setValue(SyncSettings::DefaultInterval);
    lMinutes = caption(this, "lMinutes", tr("minutes"), FieldX + 56, 73, 50);
    // A screen reader names each input by its caption, as in the item editor, and tells the
    // interval's unit after its value.
    lServer->setBuddy(eServer);
    lUser->setBuddy(eUser);
    lPassword->setBuddy(ePassword);
    lEvery->setBuddy(seInterval);
    seInterval->setAccessibleDescription(lMinutes->text());
    bSyncNow = place(new QPushButton(tr("Sync now"), this), "bSyncNow", 193, 70, 80, 23);
    bSyncNow->setAutoDefault(false);
    cbTaskList = place(new QComboBox(this), "cbTaskList", 8, StatusTop, 265, 21);
    cbTaskList->setAccessibleName(tr("Task list"));
    cbTaskList->hide();
    lStatus = place(new QLabel(this), "lStatus", 8, StatusTop, 265, StatusHeight);
    lStatus->setWordWrap(true);
    lStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lStatus->setAccessibleName(tr("Sync status"));

    widen(0);

    connect(bSyncNow, &QPushButton::clicked, this, &SyncPage::syncNowClick);
    connect(cbTaskList, &QComboBox::activated, this, &SyncPage::taskListChosen);
    attach(nullptr);
}

namespace {

// The width of a label's text as drawn.
int textWidth(const QLabel *label)
{
    return label->fontMetrics().horizontalAdvance(label->text());
}

// The caption column: the design's 62 pixels, or the widest caption.
int captionWidth(std::initializer_list<const QLabel *> captions)
{
    int width = 62;
    for (const QLabel *caption : captions)
        width = std::max(width, textWidth(caption));
    return width;
}

// "Sync now" turns into "Cancel" while a sync runs: the button holds either.
int syncButtonWidth(const QPushButton *button)
{
    return std::max({80, ButtonWidthFor(button, SyncPage::tr("Sync now")),
                     ButtonWidthFor(button, SyncPage::tr("Cancel"))});
}

} // namespace

int SyncPage::extraWidth() const
{
    const int fieldX = std::max(FieldX, 8 + captionWidth({lServer, lUser, lPassword, lEvery}) + 2);
    const int minutesRight = fieldX + 56 + std::max(50, textWidth(lMinutes));
    const int rowRight = minutesRight + 4 + syncButtonWidth(bSyncNow);
    return std::max({0, fieldX - FieldX - FieldGives, rowRight - (FieldX + FieldWidth)});
}

void SyncPage::widen(int extra)
{
    m_extra = extra;
    const int column = captionWidth({lServer, lUser, lPassword, lEvery});
    const int fieldX = std::max(FieldX, 8 + column + 2);
    const int right = FieldX + FieldWidth + extra;
    for (QLabel *caption : {lServer, lUser, lPassword, lEvery})
        caption->resize(column, caption->height());
    for (QLineEdit *field : {eServer, eUser, ePassword})
        field->setGeometry(fieldX, field->y(), right - fieldX, field->height());
    seInterval->move(fieldX, seInterval->y());
    lMinutes->setGeometry(fieldX + 56, lMinutes->y(), std::max(50, textWidth(lMinutes)),
                          lMinutes->height());
    const int syncWidth = syncButtonWidth(bSyncNow);
    bSyncNow->setGeometry(right - syncWidth, bSyncNow->y(), syncWidth, bSyncNow->height());
    cbTaskList->resize(265 + extra, cbTaskList->height());
    lStatus->resize(265 + extra, lStatus->height());
}

void SyncPage::attach(SyncController *sync)
{
    if (m_sync)
        disconnect(m_sync, nullptr, this, nullptr);
    m_sync = sync;
    for (QWidget *w : findChildren<QWidget *>())
        w->setEnabled(sync != nullptr);
    if (m_sync)
        connect(m_sync, &SyncController::changed, this, &SyncPage::showState);
    showState();
}

void SyncPage::load()
{
    if (!m_sync)
        return;
    const SyncSettings s = m_sync->settings();
    eServer->setText(s.server);
    eUser->setText(s.user);
    ePassword->setText(m_sync->password());
    seInterval->setValue(s.interval);
    showState();
}

bool SyncPage::check()
{
    if (!m_sync)
        return true;
    const QString problem = SyncSettings::addressProblem(eServer->text());
    if (problem.isEmpty())
        return true;
    lStatus->setText(problem);
    lStatus->setToolTip(problem);
    eServer->setFocus();
    return false;
}

void SyncPage::apply()
{
    if (!m_sync || !check())
        return;
    SyncSettings s;
    s.server = eServer->text().trimmed();
    s.user = eUser->text().trimmed();
    s.interval = seInterval->value();
    m_sync->configure(s, ePassword->text());
}

void SyncPage::syncNowClick()
{
    if (!m_sync)
        return;
    if (m_sync->running()) {
        m_sync->cancel();
        return;
    }
    if (!check())
        return;
    apply();
    m_sync->syncNow();
}

void SyncPage::taskListChosen(int index)
{
    if (m_sync && index > 0) // the first item only asks for a choice
        m_sync->chooseCollection(cbTaskList->itemData(index).toString());
}

void SyncPage::showState()
{
    if (!m_sync) {
        lStatus->clear();
        lStatus->setAccessibleDescription(QString());
        return;
    }
    bSyncNow->setText(m_sync->running() ? tr("Cancel") : tr("Sync now"));
    const QList<SyncCollection> choices = m_sync->choices();
    cbTaskList->setVisible(!choices.isEmpty());
    if (!choices.isEmpty()) {
        cbTaskList->clear();
        cbTaskList->addItem(tr("Choose a task list…"), QString());
        for (const SyncCollection &c : choices)
            cbTaskList->addItem(c.name, c.url);
    }
    // A choice to make takes the status line's first row.
    const int shift = choices.isEmpty() ? 0 : 24;
    lStatus->setGeometry(8, StatusTop + shift, 265 + m_extra, StatusHeight - shift);
    QString text = m_sync->statusText();
    if (!m_sync->secretStoreAvailable())
        text += tr("\nNo secret store: the password is kept for this session.");
    lStatus->setText(text.trimmed());
    // The label's accessible name stays "Sync status"; a named label's new text reaches no
    // screen reader, a new description does (it sends a description-change event).
    lStatus->setAccessibleDescription(text.trimmed());
    // Four lines hold it nearly always; the whole text is one pointer away.
    lStatus->setToolTip(text.trimmed());
}
