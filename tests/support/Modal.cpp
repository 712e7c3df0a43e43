#include "support/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

void Modal::answer(std::function<bool(QWidget *)> answer, int tries)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer), tries] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && answer(modal))
            return;
        if (tries > 1)
            Modal::answer(answer, tries - 1);
    });
}

void Modal::answerMessageBox(QMessageBox::StandardButton button, QString *text)
{
    answer([button, text](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->button(button))
            return false;
        if (text)
            *text = box->text();
        box->button(button)->click();
        return true;
    });
}

void Modal::closeAll()
{
    for (int i = 0; i < 20; ++i) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        QApplication::processEvents();
    }
}
