#include "item_editor/Detail.h"

#include "about/CenterOnScreen.h"
#include "about/FitText.h"
#include "messages/Errors.h"
#include "messages/Failure.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"
#include "store/Recurrence.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimeEdit>

#include <climits>

namespace {

constexpr int ClientWidth = 321;
constexpr int TopStrip = 9;
constexpr int MaxTextChars = 255;
constexpr int BoxLeft = 80;
constexpr int BoxWidth = 233;

// The kinds "Repeat:" offers, in its order; a custom rule adds its own entry after them.
struct RepeatChoice {
    const char *Caption;
    RepeatKind Kind;
};
constexpr RepeatChoice RepeatChoices[] = {
    {QT_TRANSLATE_NOOP("TfrmDetail", "Never"), RepeatKind::Never},
    {QT_TRANSLATE_NOOP("TfrmDetail", "Every day"), RepeatKind::Daily},
    {QT_TRANSLATE_NOOP("TfrmDetail", "Every weekday (Mon–Fri)"), RepeatKind::Weekdays},
    {QT_TRANSLATE_NOOP("TfrmDetail", "Every week"), RepeatKind::Weekly},
    {QT_TRANSLATE_NOOP("TfrmDetail", "Every month"), RepeatKind::Monthly},
    {QT_TRANSLATE_NOOP("TfrmDetail", "Every year"), RepeatKind::Yearly},
};
constexpr int CustomRepeatIndex = int(std::size(RepeatChoices));

QWidget *MakePanel(QWidget *parent, const char *name, int height)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->resize(ClientWidth, height);
    return panel;
}

// A caption right-aligned before its box; it is the box's buddy, and so its accessible name.
QLabel *MakeLabel(QWidget *panel, const char *text, int top, QWidget *box)
{
    auto *label = new QLabel(QCoreApplication::translate("TfrmDetail", text), panel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, top, BoxLeft - 6, 21);
    label->setBuddy(box);
    return label;
}

QLineEdit *MakeTimeBox(QWidget *panel, const char *name)
{
    auto *box = new QLineEdit(panel);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setGeometry(BoxLeft, 2, BoxWidth, 21);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
    return box;
}

QPushButton *MakeButton(QWidget *panel, const char *name, const char *text, QRect geometry)
{
    auto *button = new QPushButton(QCoreApplication::translate("TfrmDetail", text), panel);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Only bOk reacts to Enter, and only while it is shown: a focused button must not
    // turn into the default button.
    button->setAutoDefault(false);
    return button;
}

// What assistive technology sees of the dialog: in remind mode an alert, which a screen reader
// reads out when it appears, described by the ringing text; otherwise a dialog.
class AccessibleDetail : public QAccessibleWidget {
public:
    explicit AccessibleDetail(TfrmDetail *dialog) : QAccessibleWidget(dialog, QAccessible::Dialog)
    {}

    QAccessible::Role role() const override
    {
        return reminding() ? QAccessible::AlertMessage : QAccessible::Dialog;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && reminding())
            return MsgText(Msg::SomethingToDo);
        return QAccessibleWidget::text(t);
    }

private:
    bool reminding() const
    {
        return static_cast<const TfrmDetail *>(widget())->OpenMode == TfrmDetail::ModeRemind;
    }
};

QAccessibleInterface *detailFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TfrmDetail") && object && object->isWidgetType())
        return new AccessibleDetail(static_cast<TfrmDetail *>(object));
    return nullptr;
}

} // namespace

TfrmDetail::TfrmDetail(QWidget *parent) : QDialog(parent), m_nextSid([] { return 1; })
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(detailFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("frmDetail"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(WindowFont());

    pCreate = MakePanel(this, "pCreate", 25);
    CreateTime = MakeTimeBox(pCreate, "CreateTime");
    m_captions.append(
        MakeLabel(pCreate, QT_TRANSLATE_NOOP("TfrmDetail", "Create time:"), 2, CreateTime));

    pDone = MakePanel(this, "pDone", 24);
    DoneTime = MakeTimeBox(pDone, "DoneTime");
    m_captions.append(MakeLabel(pDone, QT_TRANSLATE_NOOP("TfrmDetail", "Done time:"), 2, DoneTime));

    pDelete = MakePanel(this, "pDelete", 24);
    DeletedTime = MakeTimeBox(pDelete, "DeletedTime");
    m_captions.append(
        MakeLabel(pDelete, QT_TRANSLATE_NOOP("TfrmDetail", "Deleted time:"), 2, DeletedTime));

    pMain = MakePanel(this, "pMain", 217);
    Title = new QLineEdit(pMain);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setMaxLength(MaxTextChars);
    Title->setGeometry(BoxLeft, 2, BoxWidth, 21);
    m_captions.append(MakeLabel(pMain, QT_TRANSLATE_NOOP("TfrmDetail", "Title:"), 2, Title));
    Desc = new QPlainTextEdit(pMain);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setGeometry(BoxLeft, 28, BoxWidth, 105);
    Desc->setTabChangesFocus(true);
    m_captions.append(MakeLabel(pMain, QT_TRANSLATE_NOOP("TfrmDetail", "Comment:"), 28, Desc));
    cbWordwrap = new QCheckBox(tr("Word wrap"), pMain);
    cbWordwrap->setObjectName(QStringLiteral("cbWordwrap"));
    cbWordwrap->setGeometry(1, 51, BoxLeft - 3, 19);
    cbWordwrap->setChecked(true);
    auto *alarmFrame = new QFrame(pMain);
    alarmFrame->setFrameShape(QFrame::Box);
    alarmFrame->setFrameShadow(QFrame::Sunken);
    alarmFrame->setGeometry(BoxLeft, 147, BoxWidth, 40);
    Alarm = new QCheckBox(tr("Remind me at:"), pMain);
    Alarm->setObjectName(QStringLiteral("Alarm"));
    Alarm->setGeometry(BoxLeft + 8, 138, std::max(100, Alarm->sizeHint().width()), 19);
    Alarm->setAutoFillBackground(true);
    Alarm->raise();
    AlarmDate = new QDateEdit(pMain);
    AlarmDate->setObjectName(QStringLiteral("AlarmDate"));
    AlarmDate->setCalendarPopup(true);
    AlarmDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    AlarmDate->setMaximumDate(QDate(2100, 1, 1));
    AlarmDate->setGeometry(BoxLeft + 8, 160, 104, 21);
    // The check box is the pickers' caption; they are named apart.
    AlarmDate->setAccessibleName(tr("Reminder date"));
    AlarmTime = new QTimeEdit(pMain);
    AlarmTime->setObjectName(QStringLiteral("AlarmTime"));
    AlarmTime->setDisplayFormat(LongTimeFormat(QLocale()));
    AlarmTime->setGeometry(BoxLeft + 118, 160, 107, 21);
    AlarmTime->setAccessibleName(tr("Reminder time"));
    // The row below the reminder: how it repeats.
    cbRepeat = new QComboBox(pMain);
    cbRepeat->setObjectName(QStringLiteral("cbRepeat"));
    cbRepeat->setEditable(false);
    cbRepeat->setGeometry(BoxLeft, 192, BoxWidth, 21);
    m_captions.append(MakeLabel(pMain, QT_TRANSLATE_NOOP("TfrmDetail", "Repeat:"), 192, cbRepeat));
    // Named like cbTimes for the platforms that read a drop-down's name; Qt on Linux names it
    // by its current row and gives its caption as the label relation.
    cbRepeat->setAccessibleName(tr("Repeat"));
    for (const RepeatChoice &choice : RepeatChoices)
        cbRepeat->addItem(tr(choice.Caption), int(choice.Kind));
    // Present while the captions are fitted, so the box is wide enough for it too.
    cbRepeat->addItem(tr("Repeats (custom)"), int(RepeatKind::Custom));

    pAlarm = MakePanel(this, "pAlarm", 64);
    bDone = MakeButton(pAlarm, "bDone", QT_TRANSLATE_NOOP("TfrmDetail", "Have done it!"),
                       {8, 5, 97, 25});
    bKeep =
        MakeButton(pAlarm, "bKeep", QT_TRANSLATE_NOOP("TfrmDetail", "Keep it!"), {112, 5, 97, 25});
    bDelete = MakeButton(pAlarm, "bDelete", QT_TRANSLATE_NOOP("TfrmDetail", "Delete it!"),
                         {216, 5, 97, 25});
    bRemind = MakeButton(pAlarm, "bRemind", QT_TRANSLATE_NOOP("TfrmDetail", "Remind me again in"),
                         {8, 35, 145, 25});
    cbTimes = new QComboBox(pAlarm);
    cbTimes->setObjectName(QStringLiteral("cbTimes"));
    cbTimes->setEditable(false);
    cbTimes->setGeometry(160, 37, 153, 21);
    // The button before it is its caption (Qt on Linux names the list by its current row).
    cbTimes->setAccessibleName(bRemind->text());

    pButton = MakePanel(this, "pButton", 34);
    bOk = MakeButton(pButton, "bOk", QT_TRANSLATE_NOOP("TfrmDetail", "&Ok"), {158, 5, 75, 25});
    bOk->setDefault(true);
    bCancel = MakeButton(pButton, "bCancel", QT_TRANSLATE_NOOP("TfrmDetail", "&Cancel"),
                         {238, 5, 75, 25});

    connect(bOk, &QPushButton::clicked, this, &TfrmDetail::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmDetail::bCancelClick);
    connect(bDone, &QPushButton::clicked, this, &TfrmDetail::bDoneClick);
    connect(bKeep, &QPushButton::clicked, this, &TfrmDetail::bKeepClick);
    connect(bDelete, &QPushButton::clicked, this, &TfrmDetail::bDeleteClick);
    connect(bRemind, &QPushButton::clicked, this, &TfrmDetail::bRemindClick);
    connect(cbWordwrap, &QCheckBox::clicked, this, &TfrmDetail::ApplyWordWrap);
    // The dialog sets these boxes with their signals blocked, so only the user's changes
    // arrive here.
    connect(AlarmDate, &QDateEdit::dateChanged, Alarm, [this] { Alarm->setChecked(true); });
    connect(AlarmTime, &QTimeEdit::timeChanged, Alarm, [this] { Alarm->setChecked(true); });
    connect(Alarm, &QCheckBox::toggled, this, &TfrmDetail::updateRepeatEnabled);
    connect(Desc->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                m_lastDescChange = {position, removed, added};
            });
    connect(Desc, &QPlainTextEdit::textChanged, this, &TfrmDetail::LimitDescLength);

    FormCreate();
    fitCaptions();
    cbRepeat->removeItem(CustomRepeatIndex);
    ShowPanels(PanelCreate | PanelDone | PanelDelete | PanelMain | PanelButton | PanelAlarm);
    ApplyWordWrap();
}

void TfrmDetail::fitCaptions()
{
    // The layout is drawn for an 11-pixel Tahoma and English captions. Where the font or a
    // translation is wider, the caption column grows and everything right of it moves right
    // with the dialog's edge. The boxes keep
    // their sizes, so a comment wraps where it always did.
    int column = BoxLeft;
    for (const QLabel *caption : std::as_const(m_captions))
        column = std::max(column, caption->sizeHint().width() + 6);
    column = std::max(column, cbWordwrap->x() + cbWordwrap->sizeHint().width() + 2);
    const int shift = column - BoxLeft;
    cbWordwrap->resize(column - 2 - cbWordwrap->x(), cbWordwrap->height());

    // The reminder's buttons keep their design sizes unless a caption needs more; the three
    // of the first row share one width. The dialog is as wide as the widest row.
    int answerWidth = 97;
    for (const QPushButton *button : {bDone, bKeep, bDelete})
        answerWidth = std::max(answerWidth, ButtonWidthFor(button, button->text()));
    const int remindWidth = std::max(145, ButtonWidthFor(bRemind, bRemind->text()));
    const int timesWidth = std::max(153, cbTimes->sizeHint().width());
    const int answersRight = 8 + 3 * answerWidth + 2 * 7;
    const int remindRight = 8 + remindWidth + 7 + timesWidth;
    // "Repeat:" grows to the right where its longest entry needs it.
    const int repeatWidth = std::max(BoxWidth, cbRepeat->sizeHint().width());
    cbRepeat->resize(repeatWidth, cbRepeat->height());
    m_clientWidth = std::max(
        {ClientWidth + shift, answersRight + 8, remindRight + 8, column + repeatWidth + 8});
    int x = 8;
    for (QPushButton *button : {bDone, bKeep, bDelete}) {
        button->setGeometry(x, 5, answerWidth, 25);
        x += answerWidth + 7;
    }
    bRemind->setGeometry(8, 35, remindWidth, 25);
    cbTimes->setGeometry(8 + remindWidth + 7, 37, timesWidth, 21);

    for (QWidget *panel : {pCreate, pDone, pDelete, pMain, pAlarm, pButton}) {
        panel->resize(m_clientWidth, panel->height());
        if (shift == 0 || panel == pAlarm || panel == pButton)
            continue;
        const auto children = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (m_captions.contains(qobject_cast<QLabel *>(child)))
                child->resize(column - 6, child->height());
            else if (child->x() >= BoxLeft)
                child->move(child->x() + shift, child->y());
        }
    }
    // Ok and Cancel stay at the right edge.
    const int cancelWidth = std::max(75, ButtonWidthFor(bCancel, bCancel->text()));
    const int okWidth = std::max(75, ButtonWidthFor(bOk, bOk->text()));
    bCancel->setGeometry(m_clientWidth - 8 - cancelWidth, 5, cancelWidth, 25);
    bOk->setGeometry(bCancel->x() - 5 - okWidth, 5, okWidth, 25);
}

void TfrmDetail::FormCreate()
{
    cbTimes->clear();
    for (const SnoozeInterval &interval : SnoozeIntervals)
        cbTimes->addItem(tr(interval.Caption), interval.Minutes);
    cbTimes->setCurrentIndex(0);
}

void TfrmDetail::setNextSidSource(std::function<qint32()> source)
{
    m_nextSid = source ? std::move(source) : [] { return 1; };
}

void TfrmDetail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window brought back from being minimised is no new showing: keep what was typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmDetail::FormShow()
{
    CenterOnScreen(this);
    ApplyWordWrap();
    const double offered = Now() + DefaultReminderOffset;

    switch (OpenMode) {
    case ModeCreate:
        ShowPanels(PanelMain | PanelButton);
        setWindowTitle(MsgText(Msg::CaptionCreate));
        Title->clear();
        {
            const QSignalBlocker blocker(Desc);
            Desc->clear();
        }
        Alarm->setChecked(false);
        SetReminderControls(offered);
        SetRepeatControl({});
        SetEditable(true);
        break;
    case ModeModify:
        ShowPanels(PanelCreate | PanelMain | PanelButton);
        setWindowTitle(MsgText(Msg::CaptionModify));
        LoadFromRecord();
        if (!Alarm->isChecked())
            SetReminderControls(offered);
        SetEditable(true);
        break;
    case ModeViewDone:
        ShowPanels(PanelCreate | PanelDone | PanelMain | PanelButton);
        setWindowTitle(MsgText(Msg::CaptionModify));
        LoadFromRecord();
        SetEditable(false);
        break;
    case ModeRemind:
        ShowPanels(PanelCreate | PanelMain | PanelAlarm);
        setWindowTitle(MsgText(Msg::CaptionRemind));
        LoadFromRecord();
        SetEditable(false);
        break;
    default:
        throw Failure(tr("Inner Error:Unknow Open Type"));
    }
    focusFirstControl();
    if (OpenMode == ModeRemind) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void TfrmDetail::focusFirstControl()
{
    // Set afresh at every showing: where the last showing left the focus says nothing about
    // this one (a Title left in Comment would send the typed title there).
    QWidget *first = bOk;
    if (OpenMode == ModeCreate || OpenMode == ModeModify)
        first = Title;
    else if (OpenMode == ModeRemind)
        first = bDone;
    first->setFocus(Qt::OtherFocusReason);
    // Show the focus frame from the start, not only after the first Tab: a keyboard user
    // sees which button Space presses.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TfrmDetail::ShowPanels(int mask)
{
    // Fixed order from top to bottom, each with its mask bit.
    const std::array<std::pair<QWidget *, int>, 6> stack{{{pCreate, PanelCreate},
                                                          {pDone, PanelDone},
                                                          {pDelete, PanelDelete},
                                                          {pMain, PanelMain},
                                                          {pAlarm, PanelAlarm},
                                                          {pButton, PanelButton}}};
    int top = TopStrip;
    for (const auto &[panel, bit] : stack) {
        const bool shown = (mask & bit) != 0;
        panel->setVisible(shown);
        if (!shown)
            continue;
        panel->move(0, top);
        top += panel->height();
    }
    pAlarm->setEnabled((mask & PanelAlarm) != 0);
    pButton->setEnabled((mask & PanelButton) != 0);
    const QSize client(m_clientWidth, top);
    if (minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
}

void TfrmDetail::SetEditable(bool editable)
{
    Title->setReadOnly(!editable);
    Desc->setReadOnly(!editable);
    const QPalette standard = palette();
    const QColor background = standard.color(editable ? QPalette::Base : QPalette::Button);
    for (QWidget *box : {static_cast<QWidget *>(Title), static_cast<QWidget *>(Desc)}) {
        QPalette boxPalette = box->palette();
        boxPalette.setColor(QPalette::Base, background);
        box->setPalette(boxPalette);
    }
    Alarm->setEnabled(editable);
    AlarmDate->setEnabled(editable);
    AlarmTime->setEnabled(editable);
    updateRepeatEnabled();
}

void TfrmDetail::updateRepeatEnabled()
{
    cbRepeat->setEnabled(Alarm->isEnabled() && Alarm->isChecked());
}

void TfrmDetail::SetRepeatControl(QByteArrayView rule)
{
    const RepeatKind kind = RepeatKindOf(rule);
    if (kind != RepeatKind::Custom) {
        if (cbRepeat->count() > CustomRepeatIndex)
            cbRepeat->removeItem(CustomRepeatIndex);
        cbRepeat->setCurrentIndex(cbRepeat->findData(int(kind)));
        return;
    }
    if (cbRepeat->count() == CustomRepeatIndex)
        cbRepeat->addItem(tr("Repeats (custom)"), int(RepeatKind::Custom));
    cbRepeat->setCurrentIndex(CustomRepeatIndex);
}

void TfrmDetail::SetReminderControls(double dayNumber)
{
    const QDateTime moment = NumberToDateTime(dayNumber);
    const QSignalBlocker dateBlocker(AlarmDate);
    const QSignalBlocker timeBlocker(AlarmTime);
    AlarmDate->setDate(moment.date());
    AlarmTime->setTime(moment.time());
}

void TfrmDetail::LoadFromRecord()
{
    CreateTime->setText(DateTimeText(EditedTask.CreateTime));
    DoneTime->setText(DateTimeText(EditedTask.DoneTime));
    DeletedTime->setText(DateTimeText(EditedTask.DeleteTime));
    Title->setText(FromAnsi(EditedTask.Title));
    // Every line ends in a line break, so that the box reports the same lines back.
    QString text;
    for (const QByteArray &line : DecodeCommaText(EditedTask.Content))
        text += FromAnsi(line) + QLatin1Char('\n');
    {
        const QSignalBlocker blocker(Desc);
        Desc->setPlainText(text);
    }
    Alarm->setChecked(EditedTask.Alarm);
    SetReminderControls(EditedTask.AlarmTime);
    SetRepeatControl(EditedTask.Repeat);
}

void TfrmDetail::StoreToRecord()
{
    EditedTask.Title = ToAnsi(Title->text());
    EditedTask.Content = CutBytes(EncodeCommaText(commentLines()));
    const double chosen = ChosenReminderTime();
    const auto kind = RepeatKind(cbRepeat->currentData().toInt());
    if (!Alarm->isChecked()) {
        if (EditedTask.Alarm)
            EditedTask.Repeat.clear();
    } else if (kind != RepeatKind::Custom &&
               (kind != RepeatKindOf(EditedTask.Repeat) ||
                AlarmDate->date() != NumberToDateTime(EditedTask.AlarmTime).date())) {
        // A rule keeps its anchor day (the 31st, say) until its kind or the reminder's day
        // changes, also while the reminder is on a shorter month's last day.
        EditedTask.Repeat = RuleFor(kind, chosen);
    }
    EditedTask.Alarm = Alarm->isChecked();
    EditedTask.AlarmTime = chosen;
}

double TfrmDetail::ChosenReminderTime() const
{
    // Plain day arithmetic: a time inside a daylight-saving gap is still a time of day here.
    // Before the epoch the time of day counts away from zero, as in every day number.
    const double days = double(QDate(1899, 12, 30).daysTo(AlarmDate->date()));
    const double fraction = AlarmTime->time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? days - fraction : days + fraction;
}

bool TfrmDetail::ValidateInput()
{
    if (Title->text().isEmpty()) {
        ShowInfo(MsgText(Msg::TitleBlank));
        return false;
    }
    const double chosen = ChosenReminderTime();
    if (!Alarm->isChecked())
        return true;
    if (Now() >= chosen) {
        ShowInfo(MsgText(Msg::ReminderInPast));
        return false;
    }
    return true;
}

void TfrmDetail::ApplyWordWrap()
{
    if (cbWordwrap->isChecked()) {
        Desc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        Desc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Always shown, so the width at which lines wrap never depends on the text.
        Desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        Desc->setLineWrapMode(QPlainTextEdit::NoWrap);
        Desc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

QList<QByteArray> TfrmDetail::commentLines() const
{
    // A box that has never been shown still waits for its first resize events, and until
    // its viewport gets one the text is laid out without any wrapping width. Qt delivers
    // them only at showing time, so deliver them now: the box's own places its viewport, the
    // viewport's sets the wrapping width.
    for (QWidget *widget : {static_cast<QWidget *>(Desc), Desc->viewport()}) {
        if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(widget->size(), QSize());
            QCoreApplication::sendEvent(widget, &resize);
        }
    }
    const QTextDocument *document = Desc->document();
    const bool wrapped = Desc->lineWrapMode() != QPlainTextEdit::NoWrap;
    QList<QByteArray> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!block.next().isValid() && text.isEmpty())
            break; // the empty line after the last line break
        if (!wrapped) {
            lines.append(ToAnsi(text, INT_MAX));
            continue;
        }
        // Asking for the block's rectangle lays it out at the box's current width.
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(ToAnsi(text.mid(line.textStart(), line.textLength()), INT_MAX));
        }
    }
    return lines;
}

void TfrmDetail::LimitDescLength()
{
    // The box takes at most 255 characters from the user: of what was just typed or pasted,
    // the part beyond that is taken away again. Text that was there before stays, even when
    // a loaded comment is already longer.
    const int length = Desc->document()->characterCount() - 1;
    const int before = length - m_lastDescChange.added + m_lastDescChange.removed;
    const int excess = std::min(length - std::max(MaxTextChars, before), m_lastDescChange.added);
    if (excess <= 0)
        return;
    const int end = m_lastDescChange.position + m_lastDescChange.added;
    const QSignalBlocker blocker(Desc);
    QTextCursor cursor(Desc->document());
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Desc->setTextCursor(cursor);
}

void TfrmDetail::bOkClick()
{
    switch (OpenMode) {
    case ModeCreate:
        if (!ValidateInput())
            return;
        EditedTask.SID = m_nextSid();
        EditedTask.PID = 0;
        EditedTask.Priority = 0;
        EditedTask.DoneTime = 0;
        EditedTask.DeleteTime = 0;
        EditedTask.CreateTime = Now();
        EditedTask.Alarm = false;
        EditedTask.Repeat.clear();
        StoreToRecord();
        break;
    case ModeModify:
        if (!ValidateInput())
            return;
        StoreToRecord();
        break;
    default:
        break;
    }
    done(ResultOk);
}

void TfrmDetail::bCancelClick()
{
    done(ResultCancel);
}

void TfrmDetail::bDoneClick()
{
    done(ResultDone);
}

void TfrmDetail::bKeepClick()
{
    done(ResultKeep);
}

void TfrmDetail::bDeleteClick()
{
    done(ResultDelete);
}

double RemindAgainTime(int minutes)
{
    return minutes / 24.0 / 60.0 + Now();
}

void TfrmDetail::bRemindClick()
{
    EditedTask.AlarmTime = RemindAgainTime(cbTimes->currentData().toInt());
    done(ResultRemindAgain);
}

void TfrmDetail::reject()
{
    // Esc (with Cancel shown) and the close box both end as Cancel.
    done(ResultCancel);
}

void TfrmDetail::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the Cancel button, which cannot be reached while its panel is hidden.
    if (event->key() == Qt::Key_Escape && !pButton->isEnabled()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
