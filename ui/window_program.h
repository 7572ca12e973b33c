// The window program's start: its command line, Qt's own translations, the
// folders, then the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

struct WindowCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    QString text;  // the help, the version line or the usage error
    std::optional<QString> settingsDir;
    QStringList files;
};

// arguments as QCoreApplication::arguments() gives them, the program first.
WindowCommandLine parseWindowCommandLine(const QStringList& arguments);

// Loads qtbase_<language>.qm for the user's locale from Qt's translations
// folder into the application; false when there is none for the locale.
bool loadQtTranslations();

// The whole program: returns its exit status. Help and version are printed
// without opening a display.
int runWindowProgram(int argc, char** argv);
