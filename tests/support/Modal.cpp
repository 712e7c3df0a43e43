/*
 * Each answer is a zero-delay timer owned by one shared context object, so deleting that object
 * cancels every answer still queued. An answer that declines the modal window in front schedules
 * itself again with one try fewer. MessageBoxLog instead filters Show events across the whole
 * application and clicks OK on the next turn of the loop.
 */
#include "support/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The context of every waiting answer: deleting it drops them all.
std::unique_ptr<QObject> &answerContext()
{
    static std::unique_ptr<QObject> context;
    return context;
}

QObject *pendingAnswers()
{
    if (!answerContext())
        answerContext() = std::make_unique<QObject>();
    return answerContext().get();
}

void dropPendingAnswers()
{
    answerContext().reset();
}

} // namespace

void Modal::answer(std::function<bool(QWidget *)> answer, int tries)
{
    // The timer fires on a later turn of the event loop, after exec() has shown the dialog; the
    // default of 500 tries allows 500 such turns.
    QTimer::singleShot(0, pendingAnswers(), [answer = std::move(answer), tries] {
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
        // The text is read before the click, which may close the box.
        box->button(button)->click();
        return true;
    });
}

void Modal::closeAll()
{
    dropPendingAnswers();
    for (int i = 0; i < 20; ++i) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        // Lets the close finish so that activeModalWidget() then gives the window beneath; at most
        // 20 windows are closed.
        QApplication::processEvents();
    }
}

Modal::MessageBoxLog::MessageBoxLog()
{
    qApp->installEventFilter(this);
}

Modal::MessageBoxLog::~MessageBoxLog()
{
    qApp->removeEventFilter(this);
}

bool Modal::MessageBoxLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            texts.append(box->text());
            QPointer<QMessageBox> shown(box);
            // QPointer covers a box deleted before the queued click; the timer belongs to the log,
            // so destroying the log cancels it.
            QTimer::singleShot(0, this, [shown] {
                if (shown && shown->button(QMessageBox::Ok))
                    shown->button(QMessageBox::Ok)->click();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
