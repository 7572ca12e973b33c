// What the command line shares between its commands: exit codes, messages to
// the terminal, and the arguments as the bytes the shell passed. Text inside
// is UTF-8; the terminal's character set is met only at its edges.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace korimbe::cli {

enum ExitCode { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// The command line's own texts in English, or in Japanese when the user's
// locale is Japanese, as the store's and the engine's messages are.
bool inJapanese();
std::string say(std::string_view english, std::string_view japanese);

// One line on standard error, "korimbe-cli: " first, in the terminal's encoding.
void printError(std::string_view text);
// A usage error: the text and a pointer to the help that tells more
// ("--help", "settings --help"). Returns kExitUsage.
int usageError(std::string_view text, std::string_view help = "--help");
// One line on standard output in the terminal's encoding.
void printLine(std::string_view text);

// Text in the terminal's encoding (the locale's character set), which is also
// the encoding of file names; valid tells whether the bytes were valid text.
std::string toTerminal(std::string_view text);
std::string fromTerminal(std::string_view bytes, bool* valid = nullptr);
std::string toFileName(std::string_view text);

// UTF-8 text with each byte that begins no valid character as U+FFFD;
// valid tells whether there was none.
std::string validUtf8(std::string_view bytes, bool* valid = nullptr);

// cp932 bytes as UTF-8 text, undefined sequences as U+FFFD.
std::string fromCp932(std::string_view bytes);

// A message of the core (cp932 bytes) on standard error.
void printCoreMessage(const std::string& message);
// A failure of the core on standard error: the path it names as the file
// system's bytes, the text around it from cp932, and the system's reason
// after it, as "... (Permission denied)".
void printFailure(const Failure& failure);
// The system's reason for an errno value, as the messages show it.
std::string systemReason(int error);

// cp932 form of a setting name or value, or a message naming what cannot be
// encoded.
struct Encoded {
    bool ok = false;
    std::string bytes;
    std::string problem;
};
Encoded encodeForSetting(std::string_view text, std::string_view what);

// Page title from text (UTF-8); the page encodes it as it needs.
std::string pageTitle(std::string_view text);
// Page title from a file name's bytes: text in the terminal's encoding when
// they are valid there; names copied from Windows often are cp932 already, and
// such bytes are read as cp932 text.
std::string pageTitleFromFileName(const std::string& bytes);

// The arguments, decoded in the terminal's encoding, and the bytes the shell
// passed for them: decoding loses the bytes of file names that are not valid
// text, so file paths are taken back from argv.
class RawArguments {
public:
    RawArguments(int argc, char** argv);
    const std::vector<std::string>& arguments() const { return m_arguments; }
    // The bytes the shell passed for this argument (or for the value part after
    // '=' of an option), else the argument in the file name encoding.
    std::string path(const std::string& argument) const;

private:
    struct Bytes {
        std::string bytes;
        bool ambiguous = false;  // two different byte strings decode alike
    };
    std::vector<std::string> m_arguments;
    std::map<std::string, Bytes> m_bytes;
};

bool stderrIsTerminal();

}  // namespace korimbe::cli
