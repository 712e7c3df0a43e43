#include "app/CommandLine.h"

#include "messages/Errors.h"
#include "platform/AppPaths.h"

#include <QCommandLineParser>

namespace {

const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help and exit."));
const QCommandLineOption VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the version and exit."));

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Karvel: a small to-do list with timed reminders."));
    parser.addOption(HelpOption);
    parser.addOption(VersionOption);
    parser.addPositionalArgument(
        QStringLiteral("MIN"),
        QStringLiteral("Start rolled up to the bar (the first argument, in any letter case)."),
        QStringLiteral("[MIN]"));
}

} // namespace

QString HelpText()
{
    QCommandLineParser parser;
    describe(parser);
    // The parser names the program after the application object, which does not exist yet
    // (none is made for --help, so it works without a display).
    QString text =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("karvel"));
    const AppPaths::Locations where = AppPaths::current();
    text += QStringLiteral(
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
                "  settings: %3\n")
                .arg(where.portable ? QStringLiteral(" (portable)") : QString(),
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
    parser.parse(arguments);
    if (parser.isSet(HelpOption))
        return InfoRequest{HelpText()};
    if (parser.isSet(VersionOption))
        return InfoRequest{AppName() + QLatin1Char(' ') + QStringLiteral(KARVEL_VERSION) +
                           QLatin1Char('\n')};
    return std::nullopt;
}
