#pragma once

#include <QString>
#include <QStringList>

// Karvel in the user's language: its own texts and Qt's standard ones (the buttons of a
// message box, the file dialog, key names). English is the source and needs no file.
namespace Translations {

// The languages the user asked for, most wanted first: LANGUAGE, else LC_ALL, LC_MESSAGES
// or LANG, as Qt reads them on Linux ("de-DE", "zh-CN", "en-US" ...).
QStringList userLanguages();

// Installs on the application Karvel's translation for the first of `languages` it has one
// for, with Qt's own for that language; an English (or "C") entry before it keeps English.
// Whatever an earlier call installed goes first. Returns the translation's language ("de",
// "zh_CN"), empty for English. Needs the application object; translations are looked up in
// translations/ of AppPaths::resourceDirs().
QString install(const QStringList &languages = userLanguages());

} // namespace Translations
