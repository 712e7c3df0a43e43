#include "messages/Errors.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton showBox(const QString &text, QMessageBox::StandardButtons buttons)
{
    // Parent the box to whatever window is in front, so closing it never counts as the
    // last window of the application closing.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, AppName(), text, buttons, parent);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QString AppName()
{
    return QStringLiteral("Karvel");
}

QString MsgText(const char *text)
{
    return QCoreApplication::translate("Msg", text);
}

void ShowInfo(const QString &text)
{
    showBox(text, QMessageBox::Ok);
}

bool AskYesNo(const QString &text)
{
    return showBox(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
