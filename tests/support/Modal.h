#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Answering modal dialogs from a test: the answer runs from the event loop once a modal
// window is open, so the test can then call the code that runs exec(). This is the one way
// tests answer dialogs.
namespace Modal {

// Runs `answer` on the modal window in front once there is one. The answer returns false when
// the window is not the one it wants; it is then tried again on later turns of the event
// loop. Gives up after `tries` turns, so a dialog that never opens cannot hang the test, and
// closeAll() drops every answer still waiting.
void answer(std::function<bool(QWidget *)> answer, int tries = 500);

// The same for the next modal window of type T.
template <typename T> void answerAs(std::function<void(T *)> answer, int tries = 500)
{
    Modal::answer(
        [answer](QWidget *w) {
            auto *typed = qobject_cast<T *>(w);
            if (typed)
                answer(typed);
            return typed != nullptr;
        },
        tries);
}

// Presses `button` of the next message box, storing its text in *text when given.
void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

// Closes every modal window left open (by a failed test) and drops waiting answers.
void closeAll();

// While it lives, every message box that opens is answered with OK at once and its text
// noted: for code that may or may not show a box.
class MessageBoxLog : public QObject {
public:
    MessageBoxLog();
    ~MessageBoxLog() override;
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Modal
