// korimbe-cli: converts text files into HTML pages from scripts and
// terminals, and manages the named settings.
#include <QCoreApplication>

#include "cli/commands.h"
#include "cli/console.h"

using namespace korimbe::cli;

namespace {

const char kGeneralHelp[] =
    "Usage: korimbe-cli COMMAND [OPTIONS] ...\n"
    "\n"
    "Converts code page 932 text files into HTML 4.01 pages with a named setting,\n"
    "and lists, shows, changes and deletes the named settings.\n"
    "\n"
    "Commands:\n"
    "  convert [-s NAME] [-o FOLDER] [--list FILE] [-j N] [-q] FILE...\n"
    "  settings list\n"
    "  settings show NAME\n"
    "  settings set NAME FIELD=VALUE...\n"
    "  settings delete NAME\n"
    "\n"
    "Options of every command:\n"
    "  --settings-dir DIR  folder of korim1.ini, korim2.ini and korim3.ini\n"
    "                      (default: the folder of the program)\n"
    "  -h, --help          show help; after a command, the help of that command\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error.";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korimbe-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORIMBE_VERSION));
    const RawArguments raw(argc, argv);
    const QStringList& arguments = raw.arguments();

    // A first pass finds the command; its own options are unknown here and
    // are checked by the command's parser.
    QCommandLineParser parser;
    const CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QString());
    const bool parsed = parser.parse(arguments);

    if (parser.isSet(common.version)) {
        printLine(QStringLiteral("korimbe-cli " KORIMBE_VERSION));
        return kExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        if (parser.isSet(common.help)) {
            printLine(QString::fromUtf8(kGeneralHelp));
            return kExitSuccess;
        }
        return usageError(parsed ? QStringLiteral("no command given") : parser.errorText());
    }
    const QString& command = positional.first();
    if (command == u"convert") return runConvert(arguments, raw);
    if (command == u"settings") return runSettings(arguments, raw);
    return usageError(QStringLiteral("unknown command \"%1\" (commands: convert, settings)").arg(command));
}
