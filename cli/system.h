// What the command line asks of the system beyond the core's seam: the
// locale, which standard streams are terminals, the terminal's width and
// its character set. One implementation per system (system_posix.cpp, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korimbe::cli::system {

enum class Stream { Input, Output, Error };

// The program's arguments in the text the rest of the program reads: argv
// as given on POSIX; on Windows the wide command line in UTF-8, whatever
// the ANSI code page. Before anything reads argv.
void utf8Arguments(int& argc, char**& argv);

// Takes the locale from the environment and readies the console; first
// thing in main.
void startConsole();

bool isTerminal(Stream stream);

// Columns of the terminal on standard error; nullopt when it does not say.
std::optional<int> errorColumns();

// True when the console takes and gives UTF-8, as the terminals of today do;
// otherwise text passes through the two conversions below.
bool consoleIsUtf8();

// True when the user asks for Japanese (the locale's language, or the
// system's language of its user interface): the command line's own texts
// then speak the language of the store's and the engine's messages.
bool japaneseLocale();
// UTF-8 text in the console's character set; a character it lacks becomes '?'.
std::string toConsole(std::string_view utf8);
// The console's bytes as UTF-8; what is not valid there becomes U+FFFD and
// clears valid.
std::string fromConsole(std::string_view bytes, bool& valid);

// The size of what descriptor has open when it is a regular file.
std::optional<std::uint64_t> regularFileSize(int descriptor);

}  // namespace korimbe::cli::system
