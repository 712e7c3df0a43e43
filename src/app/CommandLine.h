#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The options answered before anything else happens: `--help` and `--version` print their
// text and end the program without a window, without the single-instance lock and without
// touching a file. Every other argument is left to the start-up (MIN as the first argument;
// Qt's own options such as -platform), so an unknown option is no error.
struct InfoRequest {
    QString text; // what to print on standard output
};

// The request in the arguments (argv[0] first), if there is one.
std::optional<InfoRequest> InfoRequested(const QStringList &arguments);

// The text of `--help`, with where this copy keeps its files.
QString HelpText();
