/*
 * Answers --help and --version from the raw arguments before any window exists. Each use builds a
 * fresh QCommandLineParser through describe(), so the option texts come out in whatever language
 * is installed at that moment. The help text then adds where this copy keeps its files, from
 * AppPaths::current(). Translations need an application object: when none exists, a temporary
 * QCoreApplication is made, the translations installed and the text built before that object goes
 * away.
 */
#include "app/CommandLine.h"

#include "messages/Errors.h"
#include "platform/AppPaths.h"

#include "app/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// Looks the text up under the "CommandLine" context, the one QT_TRANSLATE_NOOP marks these strings
// with.
QString translated(const char *source)
{
    return QCoreApplication::translate("CommandLine", source);
}

// Made afresh for every use: the texts are in the language installed by then.
QCommandLineOption helpOption()
{
    return QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help")},
        translated(QT_TRANSLATE_NOOP("CommandLine", "Show this help and exit.")));
}

QCommandLineOption versionOption()
{
    return QCommandLineOption(
        {QStringLiteral("v"), QStringLiteral("version")},
        translated(QT_TRANSLATE_NOOP("CommandLine", "Show the version and exit.")));
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(translated(
        QT_TRANSLATE_NOOP("CommandLine", "Karvel: a small to-do list with timed reminders.")));
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    // MIN is only described here; parsing never acts on it.
    parser.addPositionalArgument(
        QStringLiteral("MIN"),
        translated(QT_TRANSLATE_NOOP(
            "CommandLine", "Start rolled up to the bar (the first argument, in any letter case).")),
        QStringLiteral("[MIN]"));
}

} // namespace

QString HelpText()
{
    QCommandLineParser parser;
    describe(parser);
    // The parser names the program after the application object, which may not exist.
    QString text =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("karvel"));
    const AppPaths::Locations where = AppPaths::current();
    // %1 is the portable tag or empty, %2 and %3 the full paths; the file names are appended
    // directly to dataDir and configDir.
    text +=
        translated(
            QT_TRANSLATE_NOOP(
                "CommandLine",
                "\nFiles:\n"
                "  The tasks live in $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),\n"
                "  the settings in $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).\n"
                "  Portable mode: when default.xml, karvel.ini or a file named \"portable\"\n"
                "  stands beside the executable, both files live beside the executable.\n"
                "  The help page, the export template and the chime are read beside the\n"
                "  executable, then from <prefix>/share/karvel; a Templet.htm of your own in\n"
                "  the data folder wins.\n"
                "\nThis copy%1:\n"
                "  tasks:    %2\n"
                "  settings: %3\n"))
            .arg(where.portable ? translated(QT_TRANSLATE_NOOP("CommandLine", " (portable)"))
                                : QString(),
                 where.dataDir + QStringLiteral("default.xml"),
                 where.configDir + QStringLiteral("karvel.ini"));
    return text;
}

std::optional<InfoRequest> InfoRequested(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    // Unknown options are no error here: they may be Qt's own, or an argument such as "-MIN"
    // that has no effect.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // parse(), not process(): a parse error is only recorded, never printed, and the program goes
    // on.
    parser.parse(arguments);
    // Help is checked first, so arguments asking for both print only the help.
    if (parser.isSet(QStringLiteral("help"))) {
        // The help is printed in the user's language; the translations need an application
        // object, which needs no display.
        if (QCoreApplication::instance())
            return InfoRequest{HelpText()};
        int argc = 1;
        char name[] = "karvel";
        char *argv[] = {name, nullptr};
        // argc and argv outlive the temporary application; the help text is built while it exists
        // and returned as a plain string after it is gone.
        const QCoreApplication app(argc, argv);
        Translations::install();
        return InfoRequest{HelpText()};
    }
    // The version line is not translated, so it needs no application object.
    if (parser.isSet(QStringLiteral("version")))
        return InfoRequest{AppName() + QLatin1Char(' ') + QStringLiteral(KARVEL_VERSION) +
                           QLatin1Char('\n')};
    // Nothing to answer: start-up goes on with every argument.
    return std::nullopt;
}
