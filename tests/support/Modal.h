#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Answering modal dialogs from a test: the answer runs from the event loop once a modal
// window is open, so the test can then call the code that runs exec().
namespace Modal {

// Runs `answer` on the next modal window once one is open. The answer returns false when the
// window is not the one it wants; it is then tried again on later turns of the event loop.
// Gives up after `tries` turns, so a dialog that never opens cannot hang the test.
void answer(std::function<bool(QWidget *)> answer, int tries = 500);

// Presses `button` of the next message box, storing its text in *text when given.
void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

// Closes every modal window left open (by a failed test).
void closeAll();

} // namespace Modal
