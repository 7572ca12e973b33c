/*
 * Carries out the settings command: it lists, shows, changes and deletes named settings, and
 * builds the help and refusal texts for that. runSettings parses the arguments, settles the folder
 * and the name, and passes both to one function per action, whose return value is the exit status.
 * Names and values travel as cp932, the form the store takes, and are converted with fromCp932
 * only when a text for the user is put together. The field table drives the help, the checking of
 * values and the output of show alike, so the three agree on keys and rules.
 */
#include <algorithm>
#include <optional>
#include <variant>

#include "cli/commands.h"
#include "cli/console.h"
#include "cp932/literal.h"
#include "settings/messages.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "settings/store.h"

namespace korimbe::cli {

using namespace cp932::literals;

// Registers the members by address, so the object has to stay alive while the parser is in use;
// runSettings later asks isSet about these same members.
void CommonOptions::addTo(OptionParser& parser) const {
    parser.addOptions({&settingsDir, &help, &version, &listEncodings});
}

// Takes the name in cp932. The core's message is cut at its last line break before conversion;
// without a line break rfind gives npos and the whole message stays.
std::string unknownSettingMessage(const std::string& name) {
    const std::string message = msg::settingNotFound(name);
    return fromCp932(message.substr(0, message.rfind('\n')));
}

// One line per input choice, closed by a note on upper and lower case. The output rule is
// consulted only to mark the encodings that cannot be written.
std::string encodingList() {
    const ValueRule& input = fieldInfo(&Setting::inputEncoding).values;
    const ValueRule& output = fieldInfo(&Setting::outputEncoding).values;
    std::string text;
    for (const Choice& c : input.choices) {
        std::string keyword(c.keyword);
        // Pads to six columns but never shortens: a keyword of five letters gets one space, one of
        // six or more runs straight into the word after it.
        keyword.resize(std::max<std::size_t>(keyword.size(), 6), ' ');
        text += keyword;
        text += c.word;
        if (!c.aliases.empty()) {
            text += say("; also ", "。ほかに ");
            for (const char letter : c.aliases) {
                // The aliases are one string parted by spaces, so "a b" is printed as "a, b".
                if (letter == ' ')
                    text += ", ";
                else
                    text += letter;
            }
        }
        // The keyword is first turned into the form the output rule stores, because allows judges
        // stored values, not what a user types.
        if (!allows(output, storedValue(output, c.keyword))) text += say(" (sources only)", " (ソースのみ)");
        text += "\n";
    }
    return text + say("Names are taken in any case: UTF-8, Shift_JIS, CP932.",
                      "名前の大文字と小文字は区別しません: UTF-8、Shift_JIS、CP932。");
}

// Strips white space at both ends of the parser's help. The first raw argument is passed on to
// helpText, so the list must not be empty.
std::string trimmedHelp(const OptionParser& parser, const RawArguments& raw) {
    const std::string text = parser.helpText(raw.arguments().front());
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    // For a text of nothing but white space begin has reached end, the second loop does not run,
    // and the result is empty.
    return text.substr(begin, end - begin);
}

namespace {

const std::string kDefaultName = fromCp932(kDefaultSettingName);

// Indexes the field table unchecked: position must lie from 0 to Setting::kFieldCount - 1.
std::string keyText(int position) { return std::string(kSettingFields[position].key); }

// Puts the separator before each part but the first, so one part stays as it is and an empty list
// gives an empty text.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? std::string(separator) : std::string()) + parts[i];
    return text;
}

// The values a rule allows, for refusals: "1, 2, 3, 4", "0 to 50".
std::string allowedValues(const ValueRule& rule) {
    switch (rule.kind) {
        case ValueRule::Kind::WholeNumber:
            return std::to_string(rule.min) + say(" to ", "から") + std::to_string(rule.max);
        case ValueRule::Kind::HexColor:
            return say("six hexadecimal digits", "16 進数 6 桁");
        case ValueRule::Kind::OneOf: {
            std::vector<std::string> texts, stored;
            // Each choice is listed by its spelling; those with a keyword are also gathered by
            // stored value, since set accepts that form too.
            for (const Choice& c : rule.choices) {
                texts.push_back(fromCp932(spelling(rule, c.value)));
                if (!c.keyword.empty()) stored.push_back(fromCp932(c.value));
            }
            std::string text = joined(texts, ", ");
            // With spellings A, B and stored values 1, 2 this gives "A, B (or 1, 2)"; without
            // stored values the bracket is left out.
            if (!stored.empty()) text += say(" (or ", " (または ") + joined(stored, ", ") + ")";
            return text;
        }
        // Leaves the switch for the return below it, which also gives the function a result on
        // every path.
        case ValueRule::Kind::AnyText:
            break;
    }
    return say("any text", "任意のテキスト");
}

// The same in words, for the help: "1 = style sheet, 2 = <BR>, ...".
std::string valuesInWords(const ValueRule& rule) {
    // English in both languages, as the Japanese heading in fieldHelp announces; hence no say
    // here.
    switch (rule.kind) {
        case ValueRule::Kind::WholeNumber:
            return "a whole number, " + std::to_string(rule.min) + " to " + std::to_string(rule.max);
        case ValueRule::Kind::HexColor:
            return "six hexadecimal digits, red, green, blue (FF8000 is orange)";
        case ValueRule::Kind::OneOf: {
            std::vector<std::string> texts, stored;
            for (const Choice& c : rule.choices) {
                const std::string value = fromCp932(spelling(rule, c.value));
                // A choice without a word of its own is shown by its bare value, without " = ".
                texts.push_back(c.word.empty() ? value : value + " = " + std::string(c.word));
                if (!c.keyword.empty()) stored.push_back(fromCp932(c.value));
            }
            std::string text = joined(texts, ", ");
            if (!stored.empty()) text += " (set also takes " + joined(stored, ", ") + ", as stored)";
            // One choice with aliases is enough to point to --list-encodings, where encodingList
            // spells them out.
            const bool named = std::any_of(rule.choices.begin(), rule.choices.end(),
                                           [](const Choice& c) { return !c.aliases.empty(); });
            if (named) text += "; other names: --list-encodings";
            return text;
        }
        case ValueRule::Kind::AnyText:
            break;
    }
    return "any text";
}

// Starts at position 1 because position 0 is the name, which parseAssignments refuses as a field.
std::string fieldHelp() {
    std::string text = say("Fields of set (FIELD=VALUE):\n", "set の欄 (FIELD=VALUE、値の説明は英語):\n");
    std::vector<std::string> options, defaults;
    for (int position = 1; position < Setting::kFieldCount; ++position) {
        const FieldInfo& field = kSettingFields[position];
        std::string key = keyText(position);
        // Lines the meanings up at column 20 after the indent; a longer key is kept whole and only
        // pushes its own line to the right.
        key.resize(std::max<std::size_t>(key.size(), 20), ' ');
        // In Japanese the field is named as the settings sheet labels it.
        const std::string word = fromCp932(fieldWord(field));
        // A byte with its high bit set means the label has non-ASCII text. A label in plain ASCII
        // does not count as Japanese, and the field's meaning is printed instead.
        const bool japaneseWord = std::any_of(word.begin(), word.end(), [](char c) { return c & 0x80; });
        const std::string meaning = inJapanese() && japaneseWord ? word : std::string(field.meaning);
        text += "  ";
        text += key;
        text += meaning;
        text += ": ";
        text += valuesInWords(field.values);
        text += '\n';
        // Fields kept in the options file are gathered here, in two parallel lists, for the
        // paragraph that ends the help.
        if (field.stored.file == StoreFile::Options) {
            options.push_back(keyText(position));
            defaults.push_back(keyText(position) + "=" +
                               std::string(spelling(field.values, field.defaultValue)));
        }
    }
    const std::string kept = joined(options, ", "), options3(storeFileName(StoreFile::Options)),
                      settings2(storeFileName(StoreFile::Settings)), values = joined(defaults, " ");
    text += say("\n" + kept + " are kept in " + options3 + ", beside " + settings2 +
                    ";\na setting without them there has " + values + ".\n",
                "\n" + kept + " は " + settings2 + " と並ぶ " + options3 +
                    " にあります。\nそこにない設定の値は " + values + " です。\n");
    return text;
}

// The name as cp932, or the exit status of its refusal.
std::optional<std::string> settingName(const std::string& text, int& exitCode) {
    // Writes exitCode only when the text cannot be encoded; on success the caller's value stays as
    // it was.
    const Encoded name = encodeForSetting(text, say("the setting name", "設定名"));
    if (!name.ok) {
        exitCode = usageError(name.problem);
        return std::nullopt;
    }
    return name.bytes;
}

// Prints the names in the order load gives them; nothing is sorted here.
int listSettings(const std::string& folder) {
    const auto names = NameList(folder).load();
    if (!names) {
        printFailure(names.failure());
        return kExitFailure;
    }
    for (const std::string& name : names.value()) printLine(fromCp932(name));
    return kExitSuccess;
}

// A folder that cannot be read and a name that is not there both end in kExitFailure, but with
// different messages; a found record gives success even when it is short.
int showSetting(const std::string& folder, const std::string& name) {
    const auto lookup = SettingsFile(folder).find(name);
    if (!lookup) {
        printFailure(lookup.failure());
        return kExitFailure;
    }
    if (!lookup.value().found) {
        printError(unknownSettingMessage(name));
        return kExitFailure;
    }
    const Lookup& record = lookup.value();
    for (int position = 1; position < Setting::kFieldCount; ++position) {
        // A short record lacks some fields; they are skipped, not printed with a default.
        if (!record.supplies(position)) continue;
        // The values leave out the name, so they sit one place lower than their positions:
        // position 1 is values[0].
        const std::string& value = record.values[static_cast<std::size_t>(position - 1)];
        const FieldInfo& field = kSettingFields[position];
        // A conversion with this setting stops at such a value.
        const std::string mark = understood(field, value) ? std::string() : std::string(" (not understood)");
        printLine(keyText(position) + "=" + fromCp932(spelling(field.values, value)) + mark);
    }
    // Reported after the values, through printError and not printLine, so the notice stays apart
    // from the FIELD=VALUE lines.
    if (record.count < Setting::kValueCount) {
        const std::string count = std::to_string(record.count), all = std::to_string(Setting::kValueCount);
        printError(
            say("the record of " + fromCp932(name) + " holds only " + count + " of the " + all + " values",
                fromCp932(name) + " の記録には " + all + " 個の値のうち " + count + " 個しかありません"));
    }
    return kExitSuccess;
}

using Changes = std::vector<std::pair<int, std::string>>;

// Reads like: KEY takes 0 to 50, not "60". The value is quoted as the user typed it, not in its
// stored form.
std::string valueRefusal(const std::string& key, const std::string& allowed, const std::string& value) {
    return say(key + " takes " + allowed + ", not \"" + value + "\"",
               key + " の値は " + allowed + " です (\"" + value + "\" は使えません)");
}

// Where the fields and their values are told.
constexpr std::string_view kFieldHelp = "settings --help";

// FIELD=VALUE arguments as positions and cp932 values, each allowed by its
// field's rule; a usage error's exit status otherwise.
std::variant<Changes, int> parseAssignments(const Arguments& assignments) {
    // Stops at the first bad argument and returns its exit status in place of the list, so a
    // caller never gets part of the changes.
    Changes changes;
    for (const std::string& assignment : assignments) {
        // Splits at the first equals sign, so "a=b=c" is key "a" with value "b=c". "=x" and "x"
        // are refused here, while "a=" passes on an empty value for the rule to judge.
        const std::size_t eq = assignment.find('=');
        if (eq == 0 || eq == std::string::npos)
            return usageError(say("expected FIELD=VALUE, not \"" + assignment + "\"",
                                  "FIELD=VALUE の形で書いてください (\"" + assignment + "\" は使えません)"),
                              kFieldHelp);
        const std::string key = assignment.substr(0, eq);
        // Above 0 is a field, 0 is the name, below 0 is unknown. Both refusals must come before
        // the position is used as an index into kSettingFields.
        const int position = fieldPositionForKey(key);
        if (position == 0)
            return usageError(
                say("the name is given as NAME, not as a field", "名前は欄ではなく NAME で指定します"),
                kFieldHelp);
        if (position < 0)
            return usageError(say("unknown field \"" + key + "\"", "\"" + key + "\" という欄はありません"),
                              kFieldHelp);
        const std::string text = assignment.substr(eq + 1);
        const Encoded value = encodeForSetting(text, say("the value of " + key, key + " の値"));
        if (!value.ok) return usageError(value.problem, kFieldHelp);
        const ValueRule& rule = kSettingFields[position].values;
        // Turns what was typed into the stored form before the check, so the value that is tested
        // is exactly the one that is saved.
        const std::string stored(storedValue(rule, value.bytes));
        if (!allows(rule, stored)) {
            return usageError(valueRefusal(key, allowedValues(rule), text), kFieldHelp);
        }
        // A field given twice is entered twice; setSetting applies the list in order, so "F=1 F=2"
        // leaves 2.
        changes.emplace_back(position, stored);
    }
    return changes;
}

// Checks the name and then all assignments before editSetting is called, so a refused argument
// changes nothing. An empty list is no error: the edit still runs, without altering a field.
int setSetting(const std::string& folder, const std::string& name, const Arguments& assignments) {
    if (const auto refused = checkSettingName(name); !refused) {
        printCoreMessage(refused.message());
        return kExitFailure;
    }
    const auto changes = parseAssignments(assignments);
    // The int alternative means parseAssignments has already refused an argument; past this line
    // the variant holds Changes, which the std::get below relies on.
    if (const int* exitCode = std::get_if<int>(&changes)) return *exitCode;
    // Read and written under the folder's lock, so no other writer's change
    // to the same setting is lost in between.
    const auto saved = editSetting(folder, name, [&](Setting& setting) {
        for (const auto& [position, value] : std::get<Changes>(changes)) setting.field(position) = value;
    });
    if (!saved) {
        printFailure(saved.failure());
        return kExitFailure;
    }
    return kExitSuccess;
}

int deleteSetting(const std::string& folder, const std::string& name) {
    // The qualifier is needed: a bare deleteSetting would name this function itself and not the
    // store's.
    const auto deleted = korimbe::deleteSetting(folder, name);
    if (deleted) return kExitSuccess;
    // A missing name gets the same wording as in show; other failures keep the store's own
    // message.
    if (deleted.failure().kind == StoreError::NotFound)
        printError(unknownSettingMessage(name));
    else
        printFailure(deleted.failure());
    return kExitFailure;
}

}  // namespace

// Checks run from general to particular: syntax, help, action, folder, name. Help is answered
// before the folder is looked up, so it works even where no folder can be had.
int runSettings(const RawArguments& raw) {
    OptionParser parser;
    parser.setDescription(
        say("Lists, shows, changes and deletes the named settings.\n\n"
            "  settings list                     the names, in order\n"
            "  settings show NAME                the values, one FIELD=VALUE per line\n"
            "  settings set NAME FIELD=VALUE...  saves NAME, starting from its values, or from\n"
            "                                    those of " +
                kDefaultName +
                " for a new name\n"
                "  settings delete NAME              deletes NAME\n"
                "  settings path                     prints the folder of the settings files\n\n",
            "名前の付いた設定を一覧し、表示し、変え、削除します。\n\n"
            "  settings list                     名前を順に表示します\n"
            "  settings show NAME                値を一行に一つ FIELD=VALUE で表示します\n"
            "  settings set NAME FIELD=VALUE...  NAME の値から、新しい名前なら " +
                kDefaultName +
                "\n"
                "                                    の値から始めて NAME を保存します\n"
                "  settings delete NAME              NAME を削除します\n"
                "  settings path                     設定ファイルのフォルダーを表示します\n\n") +
        fieldHelp());
    const CommonOptions common;
    common.addTo(parser);
    parser.addPositional("settings", say("The command.", "コマンド。"), "settings");
    parser.addPositional("action", say("What to do, see above.", "すること。上を見てください。"),
                         "list|show|set|delete|path");
    // The bracket opened here is closed in the next argument's text; together they read "[NAME
    // [FIELD=VALUE...]]".
    parser.addPositional("NAME", say("A setting name.", "設定名。"), "[NAME");
    parser.addPositional("FIELD=VALUE",
                         say("A value to set, see the fields above.", "設定する値。上の欄を見てください。"),
                         "[FIELD=VALUE...]]");

    if (!parser.parse(raw.arguments())) return usageError(parser.errorText());
    if (parser.isSet(common.help)) {
        printLine(trimmedHelp(parser, raw));
        return kExitSuccess;
    }
    // Needs at least one positional argument, the command word itself, which is skipped.
    Arguments rest(parser.positional().begin() + 1, parser.positional().end());  // after "settings"
    if (rest.empty())
        return usageError(say("settings needs an action: list, show, set, delete or path",
                              "settings には list、show、set、delete、path のどれかを続けてください"));
    const std::string action = rest.front();
    rest.erase(rest.begin());
    // Handled before settingsFolder is called, because path only locates the folder and must not
    // create it.
    if (action == "path") return printSettingsPath(common, parser, raw, rest);
    const std::optional<std::string> folderInUse = common.settingsFolder(parser, raw);
    // settingsFolder has already printed the reason.
    if (!folderInUse) return kExitFailure;
    const std::string& folder = *folderInUse;

    if (action == "list") {
        if (!rest.empty())
            return usageError(say("settings list takes no arguments", "settings list は引数をとりません"));
        return listSettings(folder);
    }
    // Tested before the name, so a mistyped action is reported as such and not as a missing NAME.
    if (action != "show" && action != "set" && action != "delete")
        return usageError(say("unknown settings action \"" + action + "\" (list, show, set, delete, path)",
                              "settings に \"" + action + "\" はありません (list, show, set, delete, path)"));
    if (rest.empty())
        return usageError(say("settings " + action + " needs a setting NAME",
                              "settings " + action + " には設定名 NAME が要ります"));
    if (action != "set" && rest.size() > 1)
        return usageError(say("settings " + action + " takes one NAME",
                              "settings " + action + " がとる設定名 NAME は一つです"));
    int exitCode = kExitUsage;
    const std::optional<std::string> name = settingName(rest.front(), exitCode);
    // Leaves only the FIELD=VALUE arguments in rest, as setSetting expects.
    rest.erase(rest.begin());
    if (!name) return exitCode;
    if (action == "show") return showSetting(folder, *name);
    if (action == "set") return setSetting(folder, *name, rest);
    // Only delete can be left, since other actions were refused above; a new action needs its own
    // branch before this line.
    return deleteSetting(folder, *name);
}

}  // namespace korimbe::cli
