#pragma once

#include <QString>

// The folder the program keeps its files in: the executable's own folder.
namespace AppPaths {

// The executable's folder with a trailing separator, worked out afresh on every call.
QString appDir();

// Points appDir() at another folder (tests); an empty text restores the executable's folder.
void setAppDirOverride(const QString &dir);

// The executable's full path.
QString executablePath();

} // namespace AppPaths
