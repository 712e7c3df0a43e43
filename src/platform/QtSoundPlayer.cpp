#include "platform/QtSoundPlayer.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {
const QLatin1String DefaultSound("Ding.wav");
}

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

QString QtSoundPlayer::resolve(const QString &name)
{
    if (!name.isEmpty()) {
        const QFileInfo asGiven(name);
        if (asGiven.isFile())
            return asGiven.absoluteFilePath();

        const QString fileName = asGiven.fileName();
        if (!fileName.isEmpty()) {
            for (const QString &dir : AppPaths::resourceDirs()) {
                const QDir folder(dir);
                const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
                for (const QString &file : files) {
                    if (file.compare(fileName, Qt::CaseInsensitive) == 0)
                        return folder.filePath(file);
                }
            }
        }
    }
    return AppPaths::findResource(DefaultSound);
}

void QtSoundPlayer::play(const QString &name)
{
    // A fresh effect per request: dropping the old one cuts off whatever it was playing.
    if (m_effect)
        m_effect->stop();
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(resolve(name)));
    m_effect->play(); // starts once loaded; a file that cannot be loaded just stays silent
}
