/*
 * Works out where the task file, the settings file, read-only resources and modules are found.
 * current() feeds decide() the executable's folder and the XDG variables, unless a test override
 * folder has been set, in which case it builds a portable layout in that folder directly. Every
 * getter calls current() again, so the files beside the executable and the environment are looked
 * at afresh each time.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef KARVEL_DATA_FROM_BIN
#error "KARVEL_DATA_FROM_BIN names the installed data folder relative to the executable's"
#endif
#ifndef KARVEL_MODULES_FROM_BIN
#error "KARVEL_MODULES_FROM_BIN names the installed module folder relative to the executable's"
#endif

namespace {

// Function-local storage, written by setAppDirOverride and read by current() on every call.
QString &overrideDir()
{
    static QString dir;
    return dir;
}

// cleanPath drops repeated and trailing separators before exactly one is added back, so
// "/opt/k//bin/" becomes "/opt/k/bin/".
QString withSeparator(QString dir)
{
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// An XDG base folder: the variable when it holds an absolute path, the fallback otherwise
// (the base directory rules tell to ignore a relative path).
QString baseDir(const QString &variable, const QString &fallback)
{
    return QDir::isAbsolutePath(variable) ? variable : fallback;
}

// For example, "/usr/bin" with a relative path of "../share/karvel" is cleaned to
// "/usr/share/karvel/".
QString installedDataDir(const QString &executableDir)
{
    return withSeparator(executableDir + QLatin1Char('/') + QLatin1String(KARVEL_DATA_FROM_BIN));
}

// When no folder holds the file, the path in the first folder is returned even though it does not
// exist. dirs must therefore not be empty.
QString firstExisting(const QStringList &dirs, const QString &relative)
{
    for (const QString &dir : dirs) {
        const QString candidate = dir + relative;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return dirs.constFirst() + relative;
}

} // namespace

AppPaths::Locations AppPaths::decide(const Inputs &inputs)
{
    Locations where;
    where.executableDir = withSeparator(inputs.executableDir);
    where.installedDataDir = installedDataDir(inputs.executableDir);
    // QDir::exists matches a folder as well as a file, so a folder named "portable" also switches
    // the program to portable mode.
    const QDir beside(where.executableDir);
    where.portable = beside.exists(QStringLiteral("portable")) ||
                     beside.exists(QStringLiteral("default.xml")) ||
                     beside.exists(QStringLiteral("karvel.ini"));
    if (where.portable) {
        where.dataDir = where.configDir = where.executableDir;
        return where;
    }
    // An unset or empty variable is not an absolute path, so the home-based fallback is used.
    const QString dataHome =
        baseDir(inputs.dataHome, inputs.home + QStringLiteral("/.local/share"));
    const QString configHome = baseDir(inputs.configHome, inputs.home + QStringLiteral("/.config"));
    where.dataDir = withSeparator(dataHome + QStringLiteral("/karvel"));
    where.configDir = withSeparator(configHome + QStringLiteral("/karvel"));
    return where;
}

AppPaths::Locations AppPaths::current()
{
    // When an override is set, the environment and the files beside the executable are not looked
    // at.
    const QString dir = overrideDir();
    if (!dir.isEmpty()) {
        Locations where;
        where.portable = true;
        where.executableDir = where.dataDir = where.configDir = withSeparator(dir);
        where.installedDataDir = installedDataDir(dir);
        return where;
    }
    return decide({QFileInfo(executablePath()).absolutePath(),
                   qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"),
                   QDir::homePath()});
}

QString AppPaths::executablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before a QCoreApplication exists, the path is taken from the process's own link under /proc.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString AppPaths::appDir()
{
    return current().executableDir;
}

QString AppPaths::dataDir()
{
    return current().dataDir;
}

QString AppPaths::configDir()
{
    return current().configDir;
}

QString AppPaths::DataPath()
{
    return dataDir() + QStringLiteral("default.xml");
}

QString AppPaths::SettingsPath()
{
    return configDir() + QStringLiteral("karvel.ini");
}

QStringList AppPaths::modulePaths(const QString &fileName)
{
    // Uses the real executable, not current(), so an override folder never changes where modules
    // are looked for.
    const QString bin = QFileInfo(executablePath()).absolutePath() + QLatin1Char('/');
    return {bin + fileName,
            bin + QLatin1String(KARVEL_MODULES_FROM_BIN) + QLatin1Char('/') + fileName};
}

QStringList AppPaths::resourceDirs()
{
    const Locations where = current();
    return {where.executableDir, where.installedDataDir};
}

QString AppPaths::findResource(const QString &relative)
{
    return firstExisting(resourceDirs(), relative);
}

QString AppPaths::findUserResource(const QString &relative)
{
    const Locations where = current();
    // A user's own copy in the data folder wins before the executable's folder and the installed
    // data folder are searched.
    const QString own = where.dataDir + relative;
    if (QFileInfo(own).isFile())
        return own;
    return firstExisting({where.executableDir, where.installedDataDir}, relative);
}

void AppPaths::setAppDirOverride(const QString &dir)
{
    overrideDir() = dir;
}
