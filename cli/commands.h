// The commands of korimbe-cli. Each takes the whole argument list (program
// name first, the command word among the positional arguments) and returns
// the exit status.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <string>

#include "cli/console.h"

namespace korimbe::cli {

// The options every command knows.
struct CommonOptions {
    QCommandLineOption settingsDir{
        QStringLiteral("settings-dir"),
        QStringLiteral("Folder of korim1.ini, korim2.ini and korim3.ini (default: the "
                       "program's folder)."),
        QStringLiteral("DIR")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    void addTo(QCommandLineParser& parser) const;
    // The folder with its trailing separator, as the settings store expects it.
    std::string settingsFolder(const QCommandLineParser& parser, const RawArguments& raw) const;
};

// The first line of the store's not-found message, for a setting name that
// no record carries.
QString unknownSettingMessage(const std::string& name);

int runConvert(const QStringList& arguments, const RawArguments& raw);
int runSettings(const QStringList& arguments, const RawArguments& raw);

}  // namespace korimbe::cli
