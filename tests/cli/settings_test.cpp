// korimbe-cli settings, and the usage errors of every command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/cli/cli_runner.h"
#include "tests/support/options_record.h"
#include "tests/support/text_mode.h"

namespace korimbe::testing {
namespace {

// Runs korimbe-cli on a settings folder and compares exit status, both output streams and the
// bytes of korim1.ini (names), korim2.ini (records) and korim3.ini (encoding options). Status 1
// stands for an operation that was refused or failed, 2 for a command line that is wrong in
// itself. Tests of refusals take copies of the files first and compare them afterwards. The text
// below is the whole of what `settings show` prints for the built-in setting, and the round-trip
// test derives its expected output from it.
const std::string kDefaultShow =
    "mode=1\nextension=1\nupperCaseExtension=0\nescapeQuote=1\nescapeAmp=1\nescapeLt=1\nescapeGt=1\n"
    "linkUrls=1\nwidenKana=0\neightTag=0\nfontName=IPAPGothic\nfontStyle=標準\nfontSize=12\n"
    "textColor=000000\nbackColor=FFFFFF\ntextAlign=1\nmarginTop=24\nmarginLeft=36\nmarginRight=36\n"
    "marginBottom=24\nlineSpacing=18\nlineSpacingUnit=pt\nletterSpacing=0\nletterSpacingUnit=pt\n"
    "inputEncoding=sjis\noutputEncoding=sjis\ndeclareCharset=0\nlinkHttps=0\n";

// Changes the first occurrence only. The text must contain from: otherwise find() gives npos and
// replace() throws std::out_of_range, so a misspelt field fails the test instead of passing
// unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Reads only. The whole output is compared, so the order of the settings, the order of the fields
// and the last line end are all fixed here.
TEST(SettingsCommand, ListAndShow) {
    const SettingsFolder folder;
    const CliResult list = folder.run({"settings", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "コリンベDEFAULT\n段落モード\n中央揃え\nUTF-8出力\n");
    // Without --settings-dir: the installed copies beside the program.
    EXPECT_EQ(runCli({"settings", "list"}).out, list.out);

    const CliResult show = folder.run({"settings", "show", "コリンベDEFAULT"});
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, kDefaultShow);

    // The options of korim3.ini, in words.
    const CliResult utf8 = folder.run({"settings", "show", "UTF-8出力"});
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    // One search string over adjacent lines: it pins the order of the four options after
    // letterSpacingUnit as well as their values.
    EXPECT_TRUE(contains(utf8.out,
                         "\nletterSpacingUnit=pt\ninputEncoding=auto\noutputEncoding=utf8\n"
                         "declareCharset=0\nlinkHttps=1\n"))
        << utf8.out;

    const CliResult unknown = folder.run({"settings", "show", "ないもの"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(contains(unknown.err, "設定名ないものの設定内容が見つかりませんでした")) << unknown.err;
}

TEST(SettingsCommand, SetNewThenChangeThenDeleteRoundTrip) {
    const SettingsFolder folder;
    // Copies from before the first change; the delete at the end has to lead back to exactly these
    // bytes.
    const std::string originalSettings = folder.settings();
    const std::string originalNames = folder.names();
    const std::string originalOptions = folder.options();

    // A new name starts from the built-in setting's values.
    CliResult r =
        folder.run({"settings", "set", "明朝", "fontName=ＭＳ 明朝", "mode=2", "lineSpacingUnit=倍"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The four bytes are 明朝 in code page 932. One line with CRLF is added after the old names,
    // whose own bytes stay as they were.
    EXPECT_EQ(folder.names(), originalNames + "\x96\xBE\x92\xA9\r\n");
    r = folder.run({"settings", "show", "明朝"});
    // Only the three fields given may differ from the built-in setting; comparing everything also
    // catches a field changed by accident.
    EXPECT_EQ(r.out, replaced(replaced(replaced(kDefaultShow, "mode=1", "mode=2"), "fontName=IPAPGothic",
                                       "fontName=ＭＳ 明朝"),
                              "lineSpacingUnit=pt", "lineSpacingUnit=倍"));

    // Changing it again keeps its other values and does not list it twice.
    const std::string afterNew = folder.settings();
    r = folder.run({"settings", "set", "明朝", "extension=2", "upperCaseExtension=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.names(), originalNames + "\x96\xBE\x92\xA9\r\n");
    // A second record for the same name would make the file longer. The new values, 2 for 1 and 1
    // for 0, take as many digits as the old ones, so the size must stay the same.
    EXPECT_EQ(folder.settings().size(), afterNew.size());
    r = folder.run({"settings", "show", "明朝"});
    // mode=2 comes from the first set and the two lines after it from the second, so this shows
    // old and new values side by side in one record.
    EXPECT_TRUE(contains(r.out, "mode=2\nextension=2\nupperCaseExtension=1\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "fontName=ＭＳ 明朝\n")) << r.out;

    // Deleting it gives back both files byte for byte.
    r = folder.run({"settings", "delete", "明朝"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameBytes(originalSettings, folder.settings()));
    EXPECT_TRUE(sameBytes(originalNames, folder.names()));
    EXPECT_TRUE(sameBytes(originalOptions, folder.options()));
    // With the record gone, show fails as it does for a name that never existed.
    EXPECT_EQ(folder.run({"settings", "show", "明朝"}).status, 1);
}

// Colours come back in the letter case they were typed in, ff8000 and 12AB56, not normalised. 72
// is the largest font size allowed.
TEST(SettingsCommand, ColoursAndSizeTakeWhatTheChoosersGive) {
    const SettingsFolder folder;
    const CliResult r =
        folder.run({"settings", "set", "色", "textColor=ff8000", "backColor=12AB56", "fontSize=72"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string shown = folder.run({"settings", "show", "色"}).out;
    EXPECT_TRUE(contains(shown, "fontSize=72\ntextColor=ff8000\nbackColor=12AB56\n")) << shown;
}

// The options take the words that show prints, and the stored values too.
TEST(SettingsCommand, EncodingOptionsInWordsOrAsStored) {
    const SettingsFolder folder;
    CliResult r = folder.run({"settings", "set", "文字", "inputEncoding=auto", "outputEncoding=utf8",
                              "declareCharset=1", "linkHttps=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The name is 文字 in code page 932. The words are stored as numbers, in the order show prints
    // the fields: auto is 3, utf8 is 2, and the two switches are 1.
    EXPECT_TRUE(contains(folder.options(),
                         model::storedBytes(optionsRecordText("\x95\xB6\x8E\x9A", {"3", "2", "1", "1"}))));
    r = folder.run({"settings", "show", "文字"});
    EXPECT_TRUE(contains(r.out, "inputEncoding=auto\noutputEncoding=utf8\ndeclareCharset=1\nlinkHttps=1\n"))
        << r.out;

    // A stored number and a word can be mixed in one command. declareCharset is not given, so the
    // 1 from the first set has to survive.
    r = folder.run({"settings", "set", "文字", "inputEncoding=2", "outputEncoding=sjis"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = folder.run({"settings", "show", "文字"});
    EXPECT_TRUE(contains(r.out, "inputEncoding=utf8\noutputEncoding=sjis\ndeclareCharset=1\n")) << r.out;

    // Names as people write them are stored as the field's word.
    r = folder.run({"settings", "set", "文字", "inputEncoding=Shift_JIS", "outputEncoding=UTF-8"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = folder.run({"settings", "show", "文字"});
    EXPECT_TRUE(contains(r.out, "inputEncoding=sjis\noutputEncoding=utf8\n")) << r.out;
    // A bad value points to the help that lists the fields' values.
    r = folder.run({"settings", "set", "文字", "outputEncoding=auto"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "Try 'korimbe-cli settings --help'")) << r.err;
    r = runCli({"--list-encodings"});
    EXPECT_EQ(r.status, 0);
    // The trailing spaces make sjis, utf8 and auto match only where the word ends, not as the
    // beginning of a longer one.
    for (const char* name :
         {"sjis ", "shift_jis", "cp932", "ms932", "windows-31j", "utf8 ", "utf-8", "auto "})
        EXPECT_TRUE(contains(r.out, name)) << name << "\n" << r.out;
}

TEST(SettingsCommand, SavedSettingIsUsedByConvert) {
    const SettingsFolder folder;
    const TempDir work;
    writeBytes(work.file("a.txt"), "x\r\n");
    // mode=2 ends lines with <BR>, extension=2 chooses htm, and upperCaseExtension=1 turns that
    // into HTM.
    ASSERT_EQ(folder.run({"settings", "set", "改行", "mode=2", "extension=2", "upperCaseExtension=1"}).status,
              0);
    const CliResult r = folder.run({"convert", "-s", "改行", "-o", work.path(), work.file("a.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The file name already proves two of the fields: with the built-in values the page would be
    // a.html. The body then proves the third.
    const auto page = readBytes(work.file("a.HTM"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(contains(*page, "<BODY>\r\nx<BR>\r\n</BODY>\r\n")) << *page;
}

TEST(SettingsCommand, RefusalsLeaveBothFilesUnchanged) {
    const SettingsFolder folder;
    const std::string settings = folder.settings();
    const std::string names = folder.names();
    const std::string options = folder.options();
    // Status 2 rows are stopped by the check of the arguments, status 1 rows by the rules of the
    // store. For fontSize, 7 and 73 lie just outside 8 to 72, while 10.5 and 012 would be in range
    // as numbers and are refused for how they are written. An emoji has no place in code page 932,
    // so it is refused in a name and in a value alike.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"settings", "set", "コリンベDEFAULT", "mode=2"}, 1, "別の名前にしてください"},
        {{"settings", "set", "", "mode=2"}, 1, "設定名を入力してください"},
        {{"settings", "delete", "コリンベDEFAULT"}, 1, "コリンベDEFAULT は削除できません"},
        {{"settings", "delete", "ないもの"}, 1, "設定名ないものの設定内容が見つかりませんでした"},
        {{"settings", "set", "A", "colour=1"}, 2, "unknown field \"colour\""},
        {{"settings", "set", "A", "name=B"}, 2, "NAME"},
        {{"settings", "set", "A", "mode"}, 2, "FIELD=VALUE"},
        {{"settings", "set", "A", "mode=5"}, 2, "mode takes 1, 2, 3, 4"},
        {{"settings", "set", "A", "lineSpacing=51"}, 2, "lineSpacing takes 0 to 50"},
        {{"settings", "set", "A", "eightTag=1"}, 2, "eightTag"},
        {{"settings", "set", "A", "textColor=12345"}, 2, "textColor takes six hexadecimal digits"},
        {{"settings", "set", "A", "backColor=GG0000"}, 2, "backColor takes six hexadecimal digits"},
        {{"settings", "set", "A", "fontSize=7"}, 2, "fontSize takes 8 to 72"},
        {{"settings", "set", "A", "fontSize=73"}, 2, "fontSize takes 8 to 72"},
        {{"settings", "set", "A", "fontSize=10.5"}, 2, "fontSize takes 8 to 72"},
        {{"settings", "set", "A", "fontSize=012"}, 2, "fontSize takes 8 to 72"},
        {{"settings", "set", "A", "inputEncoding=UTF-16"},
         2,
         "inputEncoding takes sjis, utf8, auto (or 1, 2, 3)"},
        {{"settings", "set", "A", "outputEncoding=auto"}, 2, "outputEncoding takes sjis, utf8 (or 1, 2)"},
        {{"settings", "set", "A", "outputEncoding=3"}, 2, "outputEncoding takes"},
        {{"settings", "set", "A", "declareCharset=on"}, 2, "declareCharset takes 1, 0"},
        {{"settings", "set", "A😀"}, 2, "cannot hold: 😀"},
        {{"settings", "set", "A", "fontName=Noto😀"}, 2, "cannot hold: 😀"},
        // Values that would not read back are refused by the store.
        {{"settings", "set", "A", "fontName="}, 1, ""},
        {{"settings", "set", "END"}, 1, ""},
    };
    for (const auto& c : cases) {
        // Reads args[2], so each row needs at least three arguments.
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const CliResult r = folder.run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The last two rows expect the empty message, which any text contains; this line is what
        // makes them say something.
        EXPECT_NE(r.err, "");
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        // All rows share one folder, so the comparison after each one shows which row changed a
        // file.
        EXPECT_TRUE(sameBytes(settings, folder.settings()));
        EXPECT_TRUE(sameBytes(names, folder.names()));
        EXPECT_TRUE(sameBytes(options, folder.options()));
    }
}

// The name is in korim1.ini, so set treats it as a setting to change, but korim2.ini has no record
// to put the values in. That has to end as a failure, not as a save that stored nothing.
TEST(SettingsCommand, ListedNameWithoutRecordIsNotReportedAsSaved) {
    const SettingsFolder folder;
    writeBytes(folder.file("korim1.ini"), folder.names() + "\x82\xA0\r\n");  // あ, without a record
    const std::string settings = folder.settings();
    const CliResult r = folder.run({"settings", "set", "あ", "mode=2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "設定名あの設定内容が見つかりませんでした")) << r.err;
    EXPECT_TRUE(sameBytes(settings, folder.settings()));
}

// The exit status of korimbe-cli with its standard output on /dev/full, or
// closed; what it said on standard error goes to errorFile.
int statusWithoutStandardOutput(std::vector<std::string> args, bool closed, const std::string& errorFile) {
    // execv() wants writable, null-terminated pointers. They point into program and into args,
    // which is taken by value so that the strings can be lent out like this and live until the
    // call.
    std::vector<char*> argv;
    std::string program = KORIMBE_CLI;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened while descriptor 1 is still in use. After a close of 1, open() would return the
        // lowest free number, 1 itself, and standard output would not be closed any more.
        const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(error, 2);
        if (closed) {
            ::close(1);
        } else {
            // Writing to /dev/full fails with "no space left on device", as on a full disk.
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, and one whose execv() failed gives 127, so neither can
    // be taken for the status 1 that the callers expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Memory that runs out while the store is read is the read message of the
// file concerned, exit 1, and the store as it was; never an abort.
TEST(SettingsCommand, RunningOutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory does not fit a limited address space";
#endif
    const SettingsFolder folder;
    std::string names = folder.names();
    // Each line is "name", the number and CRLF. The three million lines come to 37,888,890 bytes,
    // about 36 MiB. The limit below is 60 MiB of address space, which also has to hold the program
    // and its libraries, so the list cannot be read in and split up within it.
    for (int i = 0; i < 3000000; ++i) names += "name" + std::to_string(i) + "\r\n";
    writeBytes(folder.file("korim1.ini"), names);
    const std::string settings = folder.settings();
    const std::string options = folder.options();
    CliOptions limited;
    limited.addressSpace = std::size_t{60} << 20;
    // A listing, a new name, a changed name and a deletion: each needs the list of names, so each
    // has to stop at korim1.ini, before anything is written.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"settings", "list"},
                                                 {"settings", "set", "X", "mode=2"},
                                                 {"settings", "set", "段落モード", "mode=2"},
                                                 {"settings", "delete", "段落モード"}}) {
        SCOPED_TRACE(args[1]);
        const CliResult r = folder.run(args, limited);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "korim1.ini がオープンできませんでした (Cannot allocate memory)"))
            << r.err;
        EXPECT_EQ(settings, folder.settings());
        EXPECT_EQ(options, folder.options());
        // A korimwork left behind would mean that the failed command had not cleaned up.
        EXPECT_FALSE(std::filesystem::exists(folder.file("korimwork")));
    }
    EXPECT_EQ(names, folder.names());
}

// Output that gets lost must not look like success: a script that saves the list to a file relies
// on the exit status.
TEST(SettingsCommand, OutputThatCannotBeWrittenIsAFailure) {
    SettingsFolder settings;
    const std::string errors = settings.file("errors.txt");
    for (const bool closed : {false, true}) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"list"}, std::vector<std::string>{"show", "コリンベDEFAULT"}}) {
            SCOPED_TRACE(std::string(closed ? "closed, " : "/dev/full, ") + command[0]);
            // The folder is passed by hand, because these runs do not go through
            // SettingsFolder::run().
            std::vector<std::string> args = {"settings", "--settings-dir", settings.path()};
            args.insert(args.end(), command.begin(), command.end());
            EXPECT_EQ(1, statusWithoutStandardOutput(args, closed, errors));
            // The file is truncated at each run, so it holds the messages of the last one only.
            const std::string said = readBytes(errors).value_or("");
            EXPECT_TRUE(contains(said, "standard output could not be written")) << said;
        }
    }
    // Help and version are output like any other.
    for (const char* option : {"--help", "--version", "--list-encodings"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(1, statusWithoutStandardOutput({option}, false, errors));
        const std::string said = readBytes(errors).value_or("");
        EXPECT_TRUE(contains(said, "standard output could not be written")) << said;
    }
}

TEST(Usage, ErrorsExitWithTwoAndTouchNothing) {
    const SettingsFolder folder;
    const TempDir work;
    writeBytes(work.file("a.txt"), "x\r\n");
    const std::string a = work.file("a.txt");
    // The first row is the bare program name. -j refuses 0 although it is a number, and --list
    // cannot be combined with a file argument. The 😀 after -s cannot be a name in code page 932,
    // so it is a usage error (2) and not a setting that was not found (1).
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate"},
        {"--no-such-option"},
        {"convert"},
        {"convert", "--no-such-option", a},
        {"convert", "-j", "0", a},
        {"convert", "-j", "two", a},
        {"convert", "-s"},
        {"convert", "--list", work.file("list"), a},
        {"convert", "-s", "😀", a},
        {"settings"},
        {"settings", "rename", "A"},
        {"settings", "list", "extra"},
        {"settings", "show"},
        {"settings", "show", "A", "B"},
        {"settings", "delete"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        SCOPED_TRACE(shown);
        // On a terminal, convert without files is no filter.
        CliOptions options = inFolder(work.path());
        options.stdinIsTerminal = true;
        const CliResult r = runCli(args, options);
        EXPECT_EQ(r.status, 2) << r.err;
        // The wording differs from row to row, but each message has to lead the user to the help.
        EXPECT_TRUE(contains(r.err, "--help")) << r.err;
    }
    // One look after all rows is enough: a page written by any of them would still be there.
    EXPECT_FALSE(std::filesystem::exists(work.file("a.html")));
}

// The spellings of options scripts use: compacted short options, values
// joined with '=' or written after, "--" ending the options.
TEST(Usage, OptionSpellings) {
    const SettingsFolder folder;
    const TempDir work;
    writeBytes(work.file("a.txt"), "x\r\n");
    // A real file whose name looks like an option; only the row with "--" may convert it.
    writeBytes(work.file("-q"), "y\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;   // a part of standard error
        std::string made;  // a page it writes
    };
    // In -qj2 the switch q is followed by j with its value 2 attached. -s takes the next word
    // whatever it looks like, so "-s -q" asks for a setting named -q and fails with 1, not 2. The
    // value " +2 " passes with its spaces and plus sign, while 99999999999 is all digits but does
    // not fit in 32 bits.
    const Case cases[] = {
        {{"convert", "-qj2", "a.txt"}, 0, "", "a.html"},
        {{"convert", "-qj", "2", "a.txt"}, 0, "", "a.html"},
        {{"convert", "-j=2", "--jobs=3", "a.txt"}, 0, "", "a.html"},
        {{"convert", "a.txt", "-j", " +2 "}, 0, "", "a.html"},  // options after files too
        {{"convert", "-s=段落モード", "a.txt"}, 0, "", "a.html"},
        {{"convert", "-q", "--", "-q"}, 0, "", "-q.html"},  // after "--", a file
        {{"convert", "-s", "-q", "a.txt"}, 1, "設定名-qの設定内容が見つかりませんでした", ""},
        {{"convert", "-q=1", "a.txt"}, 2, "korimbe-cli: Unexpected value after '-q'.\n", ""},
        {{"convert", "--keep-going=x", "a.txt"}, 2, "Unexpected value after '--keep-going'.", ""},
        {{"convert", "-xy", "a.txt"}, 2, "korimbe-cli: Unknown options: x, y.\n", ""},
        {{"convert", "--jobs"}, 2, "korimbe-cli: Missing value after '--jobs'.\n", ""},
        {{"convert", "-j", "99999999999", "a.txt"}, 2, "not \"99999999999\"", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const CliResult r = folder.run(c.args, inFolder(work.path()));
        EXPECT_EQ(r.status, c.status) << r.err;
        // Rows that succeed have an empty err, so for them this holds whatever is written.
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        if (!c.made.empty()) {
            EXPECT_TRUE(std::filesystem::exists(work.file(c.made)));
        }
        // Several rows write the same page. One left over from the row before would make the
        // existence check pass by itself; removing a file that is not there is no error.
        for (const char* page : {"a.html", "-q.html"}) std::filesystem::remove(work.file(page));
    }
}

// The columns a line takes on a terminal: two for each wide character of
// the Japanese texts here (all of them three bytes in UTF-8), else one.
std::size_t terminalColumns(const std::string& line) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Plain char may be signed, and 0xE3 would then be negative and fail the comparison below.
        const auto c = static_cast<unsigned char>(line[i]);
        // Bytes of the form 10xxxxxx continue a character, so each character is counted once, at
        // its first byte. "使い方: " is 11 bytes but 8 columns: three wide characters, a colon and a
        // space.
        if ((c & 0xC0) == 0x80) continue;
        width += c >= 0xE3 && c <= 0xEF ? 2 : 1;  // U+3000 and up: kana, kanji, full-width forms
    }
    return width;
}

// The options and arguments of a command's help, or all of the general one.
void expectFitsTheTerminal(const std::string& help) {
    // The synopsis above the options is left out where there is such a heading, in English or
    // Japanese. The general help has neither, so it is measured from its start.
    std::size_t start = help.find("\nOptions:\n");
    if (start == std::string::npos) start = help.find("\nオプション:\n");
    if (start == std::string::npos) start = 0;
    std::istringstream lines(help.substr(start));
    for (std::string line; std::getline(lines, line);) EXPECT_LE(terminalColumns(line), 80u) << line;
}

// The help lays each description out beside the option names, wrapped to
// fit an 80-column terminal, a Japanese character taking two columns.
TEST(Usage, HelpIsLaidOutInColumns) {
    const CliResult r = runCli({"convert", "--help"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(contains(
        r.out,
        "\nOptions:\n  --settings-dir <DIR>          Folder of korim1.ini, korim2.ini and korim3.ini\n"
        "                                (default: $KORIMBE_SETTINGS_DIR, else the\n"))
        << r.out;
    // The default's name shows how the width is counted. The first line ends at column 65; a space
    // and "コリンベDEFAULT)." would bring it to 79 characters, which seems to fit, but the four kana
    // take two columns each and make it 83. So the name has to go to the next line.
    EXPECT_TRUE(contains(r.out,
                         "  -s, --setting <NAME>          Setting to convert with (default:\n"
                         "                                コリンベDEFAULT).\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "\n\nArguments:\n  convert                       The command.\n")) << r.out;
    expectFitsTheTerminal(r.out);
}

// Under a Japanese locale the command line's own texts are Japanese, as the
// messages of files and settings are.
TEST(Usage, JapaneseLocaleGivesJapaneseHelpAndErrors) {
    const SettingsFolder folder;
    CliOptions japanese;
    // LC_ALL comes before LANG, so it is emptied here, which counts as not set; otherwise a value
    // from outside would decide the language.
    japanese.environment = {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"convert", "--help"}, {"settings", "--help"}}) {
        const CliResult r = runCli(args, japanese);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(contains(r.out, "使い方: ")) << r.out;
        expectFitsTheTerminal(r.out);
    }
    CliResult r = runCli({"convert", "--bogus"}, japanese);
    EXPECT_EQ(r.status, 2);
    // Compared as a whole, so nothing else, such as an English line, may be printed along with the
    // Japanese text.
    EXPECT_EQ(r.err,
              "korimbe-cli: 'bogus' というオプションはありません。\n"
              "詳しくは 'korimbe-cli --help' を見てください。\n");
    // The message of a wrong field value follows the locale too, not only that of an unknown
    // option.
    r = folder.run({"settings", "set", "A", "mode=9"}, japanese);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "mode の値は 1, 2, 3, 4 です")) << r.err;
    // Elsewhere English, the file messages Japanese as ever.
    r = runCli({"convert", "--bogus"});
    EXPECT_EQ(r.err,
              "korimbe-cli: Unknown option 'bogus'.\nTry 'korimbe-cli --help' for more information.\n");
}

// The help and the version are results, not errors: they go to standard output with status 0.
TEST(Usage, HelpAndVersion) {
    CliResult r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "convert [-s NAME]")) << r.out;
    r = runCli({"convert", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "--jobs")) << r.out;
    r = runCli({"settings", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "letterSpacingUnit")) << r.out;
    // Every field's values in words.
    for (const char* words :
         {"1 = style sheet, 2 = <BR>, 3 = <P>, 4 = <DIV>", "1 = html, 2 = htm", "1 = left, 2 = centre",
          "倍 = a plain multiple", "a whole number, 8 to 72", "six hexadecimal digits",
          "sjis = Shift_JIS (code page 932), utf8 = UTF-8, auto = ", "linkHttps", "kept in korim3.ini"})
        EXPECT_TRUE(contains(r.out, words)) << words << "\n" << r.out;
    // All three spellings print the same single line and nothing more.
    for (const char* version : {"--version", "-V", "-v"}) {
        r = runCli({version});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "korimbe-cli 3.01\n");
    }
}

// KORIMBE_ISA forces the vector instructions; a word that names none, or
// one the processor cannot run, stops the program before it does anything.
TEST(Usage, InstructionSetFromTheEnvironment) {
    // The variable is set in the test's own process so that the child inherits it. The destructor
    // removes it on every way out, a failed assertion included, so later tests do not run with it.
    struct Unset {
        ~Unset() { ::unsetenv("KORIMBE_ISA"); }
    } unset;
    ::setenv("KORIMBE_ISA", "scalar", 1);
    // With a valid word the output is the same as without the variable.
    CliResult r = runCli({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "korimbe-cli 3.01\n");
    ::setenv("KORIMBE_ISA", "avx9", 1);
    r = runCli({"--version"});
    EXPECT_EQ(r.status, 2);
    // Empty output shows that the word is checked before --version is carried out.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "korimbe-cli: KORIMBE_ISA=avx9: not a known instruction set (scalar, sse2, avx2 or avx512)\n");
}

}  // namespace
}  // namespace korimbe::testing
