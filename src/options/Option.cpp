#include "options/Option.h"

#include "options/Place.h"
#include "options/SyncPage.h"

#include "about/CenterOnScreen.h"
#include "about/FitText.h"
#include "messages/Errors.h"
#include "platform/AppPaths.h"
#include "platform/Ascii.h"
#include "platform/RunValueStore.h"
#include "platform/SoundPlayer.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int x, int y, int w)
{
    auto *box = new QCheckBox(caption, parent);
    // Where the window font is missing a wider one stands in: never cut the caption short.
    return place(box, name, x, y, std::max(w, box->sizeHint().width()), 17);
}

QToolButton *speedButton(QWidget *parent, const char *name, const QString &caption,
                         const QString &tip, int x)
{
    auto *button = place(new QToolButton(parent), name, x, 96, 23, 22);
    button->setText(caption);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = place(new QPushButton(caption, parent), name, x, 192, 75, 25);
    // Neither button answers Enter: the dialog has no default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmOption::TfrmOption(OptionsHost &host, RunValueStore &runValues, SoundPlayer &sound,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_host(host), m_runValues(runValues), m_sound(sound)
{
    setObjectName(QStringLiteral("TfrmOption"));
    setWindowTitle(tr("Option"));
    setFont(WindowFont());
    setFixedSize(304, 225);

    PageControl1 = place(new QTabWidget(this), "PageControl1", 8, 8, 289, 177);

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(general, tr("General"));
    GroupBox2 = place(new QGroupBox(general), "GroupBox2", 8, 8, 265, 57);
    cbMin = checkBox(GroupBox2, "cbMin", tr("Minimize at startup"), 24, 24, 209);
    // The box sits over the group's top edge as its title; its own background hides the line.
    cbLoad = checkBox(general, "cbLoad", tr("Load Karvel at startup"), 16, 8, 137);
    cbLoad->setAutoFillBackground(true);
    cbLoad->raise();
    cbAlwaysOnTop = checkBox(general, "cbAlwaysOnTop", tr("Always on the top"), 8, 72, 257);
    cbKeepBar = checkBox(general, "cbKeepBar", tr("Keep bar when minimizing"), 8, 96, 257);
    // Tab follows the page from the top: the group's title box comes before the box inside.
    setTabOrder(cbLoad, cbMin);

    auto *reminder = new QWidget;
    reminder->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(reminder, tr("Reminder"));
    GroupBox1 = place(new QGroupBox(tr(" Notification "), reminder), "GroupBox1", 8, 8, 265, 129);
    cbFlashTitle = checkBox(GroupBox1, "cbFlashTitle", tr("Flash Title "), 16, 24, 97);
    cbPopup = checkBox(GroupBox1, "cbPopup", tr("Popup window"), 16, 48, 97);
    cbPlaySound = checkBox(GroupBox1, "cbPlaySound", tr("Play sound"), 16, 72, 97);
    eSoundFile = place(new QLineEdit(GroupBox1), "eSoundFile", 32, 96, 169, 21);
    eSoundFile->setAccessibleName(tr("Sound file"));
    spOpen = speedButton(GroupBox1, "spOpen", tr("...", "the button that chooses a sound file"),
                         tr("Choose a sound file"), 208);
    spTest = speedButton(GroupBox1, "spTest", tr("T", "the button that tests the sound"),
                         tr("Test the sound"), 232);

    TabSheetSync = new SyncPage;
    TabSheetSync->setObjectName(QStringLiteral("TabSheetSync"));
    PageControl1->addTab(TabSheetSync, tr("Sync"));

    mOk = pushButton(this, "mOk", tr("&Ok"), 144);
    bCancel = pushButton(this, "bCancel", tr("&Cancel"), 224);

    fitCaptions();

    // Every way of ticking the box (the keyboard, assistive technology's toggle action, the
    // mouse) toggles it; only the mouse and the keyboard click it.
    connect(cbMin, &QCheckBox::toggled, this, &TfrmOption::cbMinClick);
    connect(spOpen, &QToolButton::clicked, this, &TfrmOption::spOpenClick);
    connect(spTest, &QToolButton::clicked, this, &TfrmOption::SpeedButton2Click);
    connect(mOk, &QPushButton::clicked, this, &TfrmOption::mOkClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmOption::bCancelClick);
}

void TfrmOption::fitCaptions()
{
    // The speed buttons hold their captions; the sound file's box gives them the room.
    const int buttonsRight = spTest->geometry().right();
    spTest->resize(std::max(spTest->width(), spTest->sizeHint().width()), spTest->height());
    spOpen->resize(std::max(spOpen->width(), spOpen->sizeHint().width()), spOpen->height());
    // How far a caption reaches beyond its group's or page's inner edge (8 pixels in).
    int extra = 0;
    for (const QCheckBox *box : {cbMin, cbFlashTitle, cbPopup, cbPlaySound})
        extra = std::max(extra, box->geometry().right() + 8 - box->parentWidget()->width());
    for (const QCheckBox *box : {cbLoad, cbAlwaysOnTop, cbKeepBar})
        extra = std::max(extra, box->geometry().right() - GroupBox2->geometry().right());
    extra = std::max(extra, TabSheetSync->extraWidth());
    const int soundRoom = eSoundFile->width() - 100;
    extra = std::max(extra, spOpen->width() + spTest->width() - 2 * 23 - soundRoom);
    if (extra > 0) {
        setFixedSize(width() + extra, height());
        PageControl1->resize(PageControl1->width() + extra, PageControl1->height());
        for (QGroupBox *group : {GroupBox1, GroupBox2})
            group->resize(group->width() + extra, group->height());
        TabSheetSync->widen(extra);
    }
    spTest->move(buttonsRight + extra + 1 - spTest->width(), spTest->y());
    spOpen->move(spTest->x() - 1 - spOpen->width(), spOpen->y());
    eSoundFile->resize(spOpen->x() - 7 - eSoundFile->x(), eSoundFile->height());
    // Ok and Cancel share one width and keep to the right edge.
    const int pushWidth = std::max(
        {mOk->width(), ButtonWidthFor(mOk, mOk->text()), ButtonWidthFor(bCancel, bCancel->text())});
    bCancel->setGeometry(width() - 5 - pushWidth, bCancel->y(), pushWidth, bCancel->height());
    mOk->setGeometry(bCancel->x() - 5 - pushWidth, mOk->y(), pushWidth, mOk->height());
}

void TfrmOption::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmOption::attachSync(SyncController *sync)
{
    TabSheetSync->attach(sync);
}

void TfrmOption::FormShow()
{
    CenterOnScreen(this);

    const ReminderOptions reminder = m_host.reminderOptions();
    cbFlashTitle->setChecked(reminder.FlashTitle);
    cbPopup->setChecked(reminder.PopupWindow);
    cbPlaySound->setChecked(reminder.PlaySound);
    eSoundFile->setText(reminder.SoundFile);
    cbAlwaysOnTop->setChecked(m_host.alwaysOnTop());
    cbKeepBar->setChecked(m_host.keepBar());

    QString value;
    if (m_runValues.read(&value) == RunValueStore::ReadStatus::Unreadable) {
        ShowInfo(tr("Error of reading of the register"));
        value.clear();
    }
    QString path;
    QString args;
    parseRunValue(value, &path, &args);
    const bool load = Ascii::toUpper(path) == Ascii::toUpper(AppPaths::executablePath());
    cbLoad->setChecked(load);
    cbMin->setChecked(load && Ascii::toUpper(args) == QLatin1String("MIN"));
    TabSheetSync->load();
}

void TfrmOption::cbMinClick()
{
    if (cbMin->isChecked())
        cbLoad->setChecked(true);
}

void TfrmOption::spOpenClick()
{
    // Made when asked for and dropped afterwards: building a file dialog costs more than the
    // rest of the start, and while it exists it watches the folder it shows, reading it again
    // after every save of the task file there. It opens where the last one was left.
    QFileDialog od(this, QString(), m_soundFolder);
    od.setObjectName(QStringLiteral("od"));
    od.setFileMode(QFileDialog::ExistingFile);
    od.setAcceptMode(QFileDialog::AcceptOpen);
    od.setNameFilter(tr("Sound files (*.wav *.mid)"));
    const int result = od.exec();
    m_soundFolder = od.directory().absolutePath();
    if (result != QDialog::Accepted)
        return;
    const QStringList files = od.selectedFiles();
    if (!files.isEmpty())
        eSoundFile->setText(files.first());
}

void TfrmOption::SpeedButton2Click()
{
    m_sound.play(eSoundFile->text());
}

void TfrmOption::mOkClick()
{
    // A sync address the page refuses keeps the dialog open on that page, with nothing written.
    if (!TabSheetSync->check()) {
        PageControl1->setCurrentWidget(TabSheetSync);
        return;
    }
    m_host.setReminderOptions({cbFlashTitle->isChecked(), cbPopup->isChecked(),
                               cbPlaySound->isChecked(), eSoundFile->text()});
    m_host.SetAlwaysOnTop(cbAlwaysOnTop->isChecked());
    m_host.setKeepBar(cbKeepBar->isChecked());
    m_host.SaveSettings();
    // Re-applying the roll state lets a changed keep-bar setting show or hide the window now.
    m_host.SetRolledUp(m_host.rolledUp());

    QString runText;
    if (cbLoad->isChecked()) {
        runText = QLatin1Char('"') + AppPaths::executablePath() + QLatin1Char('"');
        if (cbMin->isChecked())
            runText += QStringLiteral(" MIN");
    }
    switch (m_runValues.write(runText)) {
    case RunValueStore::WriteStatus::Ok:
        break;
    case RunValueStore::WriteStatus::FolderFailed:
        ShowInfo(tr("Error of write of the register"));
        break;
    case RunValueStore::WriteStatus::EntryFailed:
        ShowInfo(tr("Error of write of the register!"));
        break;
    }
    TabSheetSync->apply();
    accept();
}

void TfrmOption::bCancelClick()
{
    reject();
}

void TfrmOption::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close this dialog; only "&Cancel" and the close box do.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
