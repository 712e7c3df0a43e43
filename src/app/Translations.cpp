/*
 * Installs Qt translators for Karvel's own texts and Qt's qtbase texts, for the first requested
 * language that has a Karvel file. Each language tag is tried from its most specific name down to
 * its base. An English base stops the search with nothing installed. What was installed is
 * tracked, so that the next call replaces it.
 */
#include "app/Translations.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// What install() put in, so a later call can take it out again.
QList<QPointer<QTranslator>> &installed()
{
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

void removeInstalled()
{
    // QPointer turns null for a translator already deleted elsewhere, so only live ones are
    // removed and deleted.
    for (const QPointer<QTranslator> &translator : std::as_const(installed())) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed().clear();
}

bool installFile(const QString &path)
{
    // Parented to the application, so it goes with it if never removed. A file that fails to load
    // is deleted at once and never tracked.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed().append(translator);
    return true;
}

// "de-DE" gives "de_DE", then "de"; "zh-Hans-CN" gives "zh_Hans_CN", "zh_Hans", "zh".
QStringList candidates(const QString &language)
{
    QString name = language;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList names;
    while (!name.isEmpty()) {
        names.append(name);
        const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
        name.truncate(cut < 0 ? 0 : cut);
    }
    return names;
}

bool isEnglish(const QString &language)
{
    const QStringList names = candidates(language);
    // The last candidate is the base language ("en-GB" gives "en"). An empty tag gives an empty
    // base, which does not count as English.
    const QString base = names.isEmpty() ? QString() : names.constLast();
    return base == QLatin1String("en") || base == QLatin1String("C") ||
           base == QLatin1String("POSIX");
}

QString karvelFile(const QString &name)
{
    // The first resource directory holding translations/karvel_<name>.qm wins. An empty result
    // means none has it.
    for (const QString &dir : AppPaths::resourceDirs()) {
        const QString path =
            dir + QStringLiteral("translations/karvel_") + name + QStringLiteral(".qm");
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace

namespace Translations {

QStringList userLanguages()
{
    return QLocale::system().uiLanguages();
}

QString install(const QStringList &languages)
{
    // Done first, so an early English return also leaves no earlier translation active.
    removeInstalled();
    for (const QString &language : languages) {
        if (isEnglish(language))
            return QString();
        for (const QString &name : candidates(language)) {
            const QString file = karvelFile(name);
            // A missing or unloadable file moves on to the shorter name, e.g. "de_DE" then "de".
            if (file.isEmpty() || !installFile(file))
                continue;
            // Qt's own texts; their absence (no translations package) leaves them English.
            const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
            auto *qt = new QTranslator(QCoreApplication::instance());
            // Loaded for the matched name rather than the full tag. A failure leaves only Qt's
            // texts in English, and the name is still returned.
            if (qt->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"), qtDir)) {
                QCoreApplication::installTranslator(qt);
                installed().append(qt);
            } else {
                delete qt;
            }
            return name;
        }
    }
    return QString();
}

} // namespace Translations
