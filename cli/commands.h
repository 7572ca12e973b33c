// The commands of korimbe-cli. Each takes the whole argument list (program
// name first, the command word among the positional arguments) and returns
// the exit status.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>

#include "cli/console.h"

namespace korimbe::cli {

// The options every command knows.
struct CommonOptions {
    QCommandLineOption settingsDir{
        QStringLiteral("settings-dir"),
        QStringLiteral(
            "Folder of korim1.ini, korim2.ini and korim3.ini (default: $KORIMBE_SETTINGS_DIR, else the "
            "program's folder when it holds them and may be written, else "
            "~/.config/korimbe/, made from the installed defaults)."),
        QStringLiteral("DIR")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    void addTo(QCommandLineParser& parser) const;
    // The folder in use with its trailing separator, as the settings store
    // expects it; the per-user folder is made and seeded on first use. After
    // a failure, printed here, nullopt.
    std::optional<std::string> settingsFolder(const QCommandLineParser& parser,
                                              const RawArguments& raw) const;
};

// The first line of the store's not-found message, for a setting name that
// no record carries.
QString unknownSettingMessage(const std::string& name);

// settings path: prints the folder in use, creating nothing; rest are the
// arguments after the action.
int printSettingsPath(const CommonOptions& common, const QCommandLineParser& parser, const RawArguments& raw,
                      const QStringList& rest);

int runConvert(const QStringList& arguments, const RawArguments& raw);
// Says on standard error that a signal ended a conversion.
void announceInterruption(int signal);
int runSettings(const QStringList& arguments, const RawArguments& raw);

}  // namespace korimbe::cli
