// The man pages against the programs' help: the same options, so that
// neither can change alone; and pages that render without warnings in the C
// locale, where no Japanese can be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "tests/cli/cli_runner.h"

namespace korimbe::testing {
namespace {

const std::string kManFolder = std::string(KORIMBE_TEST_DATA) + "/../../data/man/";

using Names = std::set<std::string>;

// The option names of a help's option lines ("  -s, --setting <NAME>  ...",
// "  --settings-dir DIR  ...").
Names helpOptions(const std::string& help) {
    Names names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -")) continue;
        std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
        for (std::string word; words >> word;) {
            if (word.ends_with(',')) word.pop_back();
            if (word.starts_with('-')) names.insert(word);
        }
    }
    return names;
}

// The option names a man page gives an entry of its own (the line after .TP).
Names manOptions(const std::string& page) {
    static const std::regex font(R"(\\f[RBIP])");
    static const std::regex option(R"((?:^|[\s",])(--?[A-Za-z][A-Za-z-]*))");
    Names names;
    std::istringstream lines(page);
    bool entry = false;
    for (std::string line; std::getline(lines, line); entry = line == ".TP") {
        if (!entry || !line.starts_with(".B")) continue;
        std::string text = std::regex_replace(line.substr(line.find(' ') + 1), font, " ");
        for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
        for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

std::string section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find(".SH " + name + "\n");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

TEST(ManPages, NameTheOptionsOfTheHelp) {
    const std::string page = readBytes(kManFolder + "korimbe-cli.1.in").value_or("");
    ASSERT_FALSE(page.empty());
    Names helped;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"convert", "--help"}, {"settings", "--help"}}) {
        const CliResult r = runCli(args);
        ASSERT_EQ(r.status, 0);
        const Names names = helpOptions(r.out);
        EXPECT_FALSE(names.empty()) << r.out;
        helped.insert(names.begin(), names.end());
    }
    EXPECT_EQ(helped, manOptions(page));
    // The synopsis of convert names the options the help's synopsis does.
    const std::string synopsis = section(page, "SYNOPSIS");
    const std::size_t convert = synopsis.find(".B korimbe\\-cli convert\n");
    ASSERT_NE(convert, std::string::npos) << synopsis;
    Names manSynopsis;
    const std::string block = synopsis.substr(convert, synopsis.find(".br", convert) - convert);
    for (std::size_t at = 0; (at = block.find("[ \\-", at)) != std::string::npos; at += 2) {
        std::string name;
        for (std::size_t i = at + 2; i < block.size() && block[i] != '\n' && block[i] != ' '; ++i)
            name += block[i];
        for (std::size_t dash; (dash = name.find("\\-")) != std::string::npos;) name.replace(dash, 2, "-");
        manSynopsis.insert(name);
    }
    const std::string general = runCli({"--help"}).out;
    const std::string commands = general.substr(general.find("  convert "),
                                                general.find("  settings list") - general.find("  convert "));
    Names helpSynopsis;
    static const std::regex bracketed(R"(\[(--?[A-Za-z][A-Za-z-]*))");
    for (std::sregex_iterator it(commands.begin(), commands.end(), bracketed), end; it != end; ++it)
        helpSynopsis.insert((*it)[1]);
    EXPECT_FALSE(helpSynopsis.empty()) << general;
    EXPECT_EQ(helpSynopsis, manSynopsis);

#ifdef KORIMBE_WINDOW
    CliOptions window;
    window.program = KORIMBE_WINDOW;
    const CliResult r = runCli({"--help"}, window);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(helpOptions(r.out), manOptions(readBytes(kManFolder + "korimbe.1.in").value_or("")));
    EXPECT_TRUE(contains(r.out, "korim3.ini")) << r.out;
    // The desktop's language: the same options, told in Japanese.
    window.environment = {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}};
    const CliResult japanese = runCli({"--help"}, window);
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    EXPECT_TRUE(contains(japanese.out, "使い方: ") && contains(japanese.out, "korim3.ini")) << japanese.out;
    EXPECT_EQ(helpOptions(japanese.out), helpOptions(r.out));
#endif
}

// man under LANG unset formats for an ASCII terminal: every Japanese word
// has its English name there, and nothing is dropped with a warning.
TEST(ManPages, RenderWithoutWarningsInAnyLocale) {
    if (!std::filesystem::exists("/usr/bin/groff") || !std::filesystem::exists("/usr/bin/preconv"))
        GTEST_SKIP() << "groff is not installed";
    CliOptions shell;
    shell.program = "/bin/sh";
    for (const char* page : {"korimbe.1.in", "korimbe-cli.1.in"}) {
        for (const char* device : {"ascii", "utf8"}) {
            SCOPED_TRACE(std::string(page) + " on " + device);
            const CliResult r = runCli({"-c", std::string("preconv -e UTF-8 '") + kManFolder + page +
                                                  "' | groff -ww -man -T" + device},
                                       shell);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_GT(r.out.size(), 2000u) << r.out;
            if (std::string(device) == "ascii") {
                EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(), [](char c) { return (c & 0x80) == 0; }));
            }
        }
    }
}

}  // namespace
}  // namespace korimbe::testing
