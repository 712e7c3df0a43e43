#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live: the one place that knows the rule.
//
// - Portable mode: when "default.xml" or "karvel.ini" already stands beside the executable, or
//   a file named "portable" does, both files live beside the executable.
// - Otherwise the tasks live in $XDG_DATA_HOME/karvel (~/.local/share/karvel) and the settings
//   in $XDG_CONFIG_HOME/karvel (~/.config/karvel); a variable that is unset, empty or not an
//   absolute path counts as unset. The folders appear on the first save (mode 0700).
// - Read-only resources (Templet.htm, help/, the chime) are found beside the executable first,
//   then in the installed data folder <prefix>/share/karvel, <prefix> being the folder above
//   the executable's. A user's own Templet.htm in the data folder wins over both.
//
// Everything is worked out afresh on every call; nothing is cached.
namespace AppPaths {

// What the rule looks at besides the files in the executable's folder.
struct Inputs {
    QString executableDir; // absolute
    QString dataHome;      // $XDG_DATA_HOME as the environment has it
    QString configHome;    // $XDG_CONFIG_HOME as the environment has it
    QString home;          // the user's home folder
};

// The rule's decision. Every folder ends with a separator.
struct Locations {
    bool portable = false;
    QString executableDir;
    QString dataDir;          // default.xml, and a user's own Templet.htm
    QString configDir;        // karvel.ini
    QString installedDataDir; // <prefix>/share/karvel
};

// Applies the rule; reads only whether the three names exist beside the executable.
Locations decide(const Inputs &inputs);

// The rule applied to this process and its environment (or to the test folder, below).
Locations current();

// The executable's full path.
QString executablePath();

// The executable's folder with a trailing separator.
QString appDir();

// The folders of the task file and of the settings file, each with a trailing separator.
QString dataDir();
QString configDir();

// Full paths of the task file and the settings file, in the folders above. The program decides
// them once, at its start, and hands them to the window.
QString DataPath();
QString SettingsPath();

// Where the program's module `fileName` is looked for, in order: beside the executable (the
// build tree), then in the installed <prefix>/lib/<multiarch>/karvel. The test folder does not
// count.
QStringList modulePaths(const QString &fileName);
// The folders read-only resources are looked up in, in order: beside the executable, then
// the installed data folder.
QStringList resourceDirs();

// The first of resourceDirs() holding `relative` (a file name or a path below the folder);
// the path beside the executable when none does.
QString findResource(const QString &relative);

// The same, with the user's data folder looked at first.
QString findUserResource(const QString &relative);

// Makes `dir` the executable's folder, in portable mode, so that a test keeps every file in
// one folder of its own; an empty text restores the real rule.
void setAppDirOverride(const QString &dir);

} // namespace AppPaths
