// What the command line shares between its commands: exit codes, messages to
// the terminal, and the arguments as the bytes the shell passed.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "settings/result.h"

namespace korimbe::cli {

enum ExitCode { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// One line on standard error, "korimbe-cli: " first, in the terminal's encoding.
void printError(const QString& text);
// A usage error: the text and a pointer to --help. Returns kExitUsage.
int usageError(const QString& text);
// One line on standard output in the terminal's encoding.
void printLine(const QString& text);

// Text in the terminal's encoding (the locale's character set), which is also
// the encoding of file names; valid tells whether the bytes were valid text.
QByteArray toTerminal(const QString& text);
QString fromTerminal(const std::string& bytes, bool* valid = nullptr);
std::string toFileName(const QString& text);

// A message of the core (cp932 bytes) on standard error.
void printCoreMessage(const std::string& message);
// A failure of the core on standard error: the path it names as the file
// system's bytes, the text around it from cp932, and the system's reason
// after it, as "... (Permission denied)".
void printFailure(const Failure& failure);

// cp932 form of a setting name or value, or a message naming what cannot be
// encoded.
struct Encoded {
    bool ok = false;
    std::string bytes;
    QString problem;
};
Encoded encodeForSetting(const QString& text, const QString& what);

// Page title from text: characters cp932 cannot hold become references.
std::string pageTitle(const QString& text);
// Page title from a file name's bytes: text in the terminal's encoding when
// they are valid there; names copied from Windows often are cp932 already, and
// such bytes are kept as they are.
std::string pageTitleFromFileName(const std::string& bytes);

// The arguments, decoded in the terminal's encoding, and the bytes the shell
// passed for them: decoding loses the bytes of file names that are not valid
// text, so file paths are taken back from argv.
class RawArguments {
public:
    // After QCoreApplication is made (it sets the locale and takes its own
    // options out of argv).
    RawArguments(int argc, char** argv);
    const QStringList& arguments() const { return m_arguments; }
    // The bytes the shell passed for this argument (or for the value part after
    // '=' of an option), else the argument in the file name encoding.
    std::string path(const QString& argument) const;

private:
    struct Bytes {
        std::string bytes;
        bool ambiguous = false;  // two different byte strings decode alike
    };
    QStringList m_arguments;
    std::map<QString, Bytes> m_bytes;
};

bool stderrIsTerminal();

}  // namespace korimbe::cli
