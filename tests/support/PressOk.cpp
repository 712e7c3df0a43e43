// Loaded into the real program with LD_PRELOAD, it stands in for a user who reads each message
// box and presses its default button: the text goes to the file KARVEL_TEST_MESSAGES names,
// one line a box, and the button is pressed once the box is up.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class PressOk : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            QFile log(qEnvironmentVariable("KARVEL_TEST_MESSAGES"));
            if (log.open(QIODevice::WriteOnly | QIODevice::Append))
                log.write(box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n');
            QTimer::singleShot(0, box, [box] {
                if (QPushButton *ok = box->defaultButton())
                    ok->click();
                else
                    box->accept();
            });
        }
        return false;
    }
};

void watchMessageBoxes()
{
    qApp->installEventFilter(new PressOk(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchMessageBoxes)
