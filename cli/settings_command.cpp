#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <optional>

#include "cli/commands.h"
#include "cli/console.h"
#include "settings/messages.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "ui/cp932.h"

namespace korimbe::cli {

void CommonOptions::addTo(QCommandLineParser& parser) const {
    parser.addOptions({settingsDir, help, version});
}

QString unknownSettingMessage(const std::string& name) {
    const std::string message = msg::settingNotFound(name);
    return fromCp932(message.substr(0, message.rfind('\n')));
}

namespace {

const QString kDefaultName = fromCp932(std::string(kDefaultSettingName));

// The values the window's choices can produce; a field not listed takes any
// text (the window's edit boxes do not check them either).
struct Choices {
    int position;
    std::vector<std::string> values;
};

std::vector<std::string> numberTexts(int last) {
    std::vector<std::string> texts;
    for (int i = 0; i <= last; ++i) texts.push_back(std::to_string(i));
    return texts;
}

const std::vector<Choices>& fieldChoices() {
    static const std::vector<Choices> choices = [] {
        const std::vector<std::string> flag = {"1", "0"};
        const std::vector<std::string> units = {"mm", "cm", "in", "pt", "pc", "em", "ex", "px", "%"};
        std::vector<std::string> lineUnits = units;
        lineUnits.push_back("\x94\x7B");  // 倍
        std::vector<Choices> all = {
            {1, {"1", "2", "3", "4"}}, {2, {"1", "2"}}, {10, {"0"}},           {16, {"1", "2", "3", "4"}},
            {21, numberTexts(50)},     {22, lineUnits}, {23, numberTexts(50)}, {24, units}};
        for (int position = 3; position <= 9; ++position) all.push_back({position, flag});
        return all;
    }();
    return choices;
}

const std::vector<std::string>* choicesFor(int position) {
    for (const Choices& c : fieldChoices()) {
        if (c.position == position) return &c.values;
    }
    return nullptr;
}

QString joined(const std::vector<std::string>& values) {
    QStringList texts;
    for (const auto& v : values) texts << fromCp932(v);
    if (texts.size() > 12) return texts.first() + QStringLiteral(" to ") + texts.last();
    return texts.join(QStringLiteral(", "));
}

QString fieldHelp() {
    QString text = QStringLiteral("Fields of set (FIELD=VALUE):\n");
    for (int position = 1; position < Setting::kFieldCount; ++position) {
        const auto* values = choicesFor(position);
        text += QStringLiteral("  %1%2\n")
                    .arg(QString::fromLatin1(kSettingFields[position].key.data(),
                                             static_cast<qsizetype>(kSettingFields[position].key.size())),
                         -20)
                    .arg(values ? joined(*values) : QStringLiteral("any text"));
    }
    return text;
}

QString keyText(int position) {
    const auto key = kSettingFields[position].key;
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// The name as cp932, or the exit status of its refusal.
std::optional<std::string> settingName(const QString& text, int& exitCode) {
    const Encoded name = encodeForSetting(text, QStringLiteral("the setting name"));
    if (!name.ok) {
        exitCode = usageError(name.problem);
        return std::nullopt;
    }
    return name.bytes;
}

int listSettings(const std::string& folder) {
    const auto names = NameList(folder).load();
    if (!names) {
        printCoreMessage(names.message());
        return kExitFailure;
    }
    for (const std::string& name : names.value()) printLine(fromCp932(name));
    return kExitSuccess;
}

int showSetting(const std::string& folder, const std::string& name) {
    const auto lookup = SettingsFile(folder).find(name);
    if (!lookup) {
        printCoreMessage(lookup.message());
        return kExitFailure;
    }
    if (!lookup.value().found) {
        printError(unknownSettingMessage(name));
        return kExitFailure;
    }
    const Lookup& record = lookup.value();
    for (int position = 1; position <= record.count; ++position) {
        printLine(keyText(position) + u'=' +
                  fromCp932(record.values[static_cast<std::size_t>(position - 1)]));
    }
    if (record.count < Setting::kValueCount) {
        printError(QStringLiteral("the record of %1 holds only %2 of the %3 values")
                       .arg(fromCp932(name))
                       .arg(record.count)
                       .arg(Setting::kValueCount));
    }
    return kExitSuccess;
}

int setSetting(const std::string& folder, const std::string& name, const QStringList& assignments) {
    // The save-name dialog's two refusals.
    if (name == kDefaultSettingName) {
        printError(QStringLiteral("別の名前にしてください"));
        return kExitFailure;
    }
    if (name.empty()) {
        printError(QStringLiteral("設定名を入力してください"));
        return kExitFailure;
    }

    std::vector<std::pair<int, std::string>> changes;
    for (const QString& assignment : assignments) {
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq <= 0) return usageError(QStringLiteral("expected FIELD=VALUE, not \"%1\"").arg(assignment));
        const QString key = assignment.left(eq);
        const int position = fieldPositionForKey(key.toStdString());
        if (position == 0) return usageError(QStringLiteral("the name is given as NAME, not as a field"));
        if (position < 0) {
            return usageError(
                QStringLiteral("unknown field \"%1\"; 'korimbe-cli settings --help' lists them").arg(key));
        }
        const Encoded value =
            encodeForSetting(assignment.mid(eq + 1), QStringLiteral("the value of %1").arg(key));
        if (!value.ok) return usageError(value.problem);
        if (const auto* values = choicesFor(position);
            values && std::find(values->begin(), values->end(), value.bytes) == values->end()) {
            return usageError(
                QStringLiteral("%1 takes %2, not \"%3\"").arg(key, joined(*values), assignment.mid(eq + 1)));
        }
        changes.emplace_back(position, value.bytes);
    }

    const SettingsFile file(folder);
    const auto own = file.find(name);
    if (!own) {
        printCoreMessage(own.message());
        return kExitFailure;
    }
    const auto names = NameList(folder).load();
    if (!names) {
        printCoreMessage(names.message());
        return kExitFailure;
    }
    std::vector<std::string> existing = names.value();
    const bool listed = std::find(existing.begin(), existing.end(), name) != existing.end();
    if (listed && !own.value().found) {
        // Saving would take the name as existing and rewrite the file
        // unchanged: report it rather than claim a save.
        printCoreMessage(msg::settingNotFound(name));
        return kExitFailure;
    }
    if (!listed && own.value().found) {
        // A record without its name in the list: appending would add a second
        // record that no lookup ever reads, so the first one is replaced.
        printError(QStringLiteral("%1 is not listed in korim1.ini; its record in korim2.ini is changed")
                       .arg(fromCp932(name)));
        existing.push_back(name);
    }

    // A record that ends early is completed from the built-in setting.
    Setting setting;
    const auto base = file.find(kDefaultSettingName);
    if (!base) {
        printCoreMessage(base.message());
        return kExitFailure;
    }
    base.value().copyInto(setting);
    own.value().copyInto(setting);
    setting.name = name;
    for (const auto& [position, value] : changes) setting.field(position) = value;
    setting.eightTag.assign(1, '0');  // reserved: always "0"

    const auto saved = file.save(setting, existing);
    if (!saved) {
        printCoreMessage(saved.message());
        return kExitFailure;
    }
    return kExitSuccess;
}

int deleteSetting(const std::string& folder, const std::string& name) {
    if (name == kDefaultSettingName) {
        printError(kDefaultName + QStringLiteral(" は削除できません"));
        return kExitFailure;
    }
    const SettingsFile file(folder);
    const NameList list(folder);
    const auto lookup = file.find(name);
    if (!lookup) {
        printCoreMessage(lookup.message());
        return kExitFailure;
    }
    const auto names = list.load();
    if (!names) {
        printCoreMessage(names.message());
        return kExitFailure;
    }
    const bool listed = std::find(names.value().begin(), names.value().end(), name) != names.value().end();
    if (!listed && !lookup.value().found) {
        printError(unknownSettingMessage(name));
        return kExitFailure;
    }
    // The record first, then the name, as the window does.
    if (const Status status = file.deleteRecord(name); !status) {
        printCoreMessage(status.message());
        return kExitFailure;
    }
    if (const Status status = list.deleteName(name); !status) {
        printCoreMessage(status.message());
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int runSettings(const QStringList& arguments, const RawArguments& raw) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists, shows, changes and deletes the named settings.\n\n"
                       "  settings list                     the names, in order\n"
                       "  settings show NAME                the values, one FIELD=VALUE per line\n"
                       "  settings set NAME FIELD=VALUE...  saves NAME, starting from its values, or from\n"
                       "                                    those of %1 for a new name\n"
                       "  settings delete NAME              deletes NAME\n"
                       "  settings path                     prints the folder of the settings files\n\n")
            .arg(kDefaultName) +
        fieldHelp());
    const CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("settings"), QStringLiteral("The command."),
                                 QStringLiteral("settings"));
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("What to do, see above."),
                                 QStringLiteral("list|show|set|delete|path"));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("A setting name."),
                                 QStringLiteral("[NAME"));
    parser.addPositionalArgument(QStringLiteral("FIELD=VALUE"),
                                 QStringLiteral("A value to set, see the fields above."),
                                 QStringLiteral("[FIELD=VALUE...]]"));

    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(common.help)) {
        printLine(parser.helpText().trimmed());
        return kExitSuccess;
    }
    QStringList rest = parser.positionalArguments();
    rest.removeFirst();  // "settings"
    if (rest.isEmpty())
        return usageError(QStringLiteral("settings needs an action: list, show, set, delete or path"));
    const QString action = rest.takeFirst();
    if (action == u"path") return printSettingsPath(common, parser, raw, rest);
    const std::optional<std::string> folderInUse = common.settingsFolder(parser, raw);
    if (!folderInUse) return kExitFailure;
    const std::string& folder = *folderInUse;

    if (action == u"list") {
        if (!rest.isEmpty()) return usageError(QStringLiteral("settings list takes no arguments"));
        return listSettings(folder);
    }
    if (action != u"show" && action != u"set" && action != u"delete") {
        return usageError(
            QStringLiteral("unknown settings action \"%1\" (list, show, set, delete, path)").arg(action));
    }
    if (rest.isEmpty()) return usageError(QStringLiteral("settings %1 needs a setting NAME").arg(action));
    if (action != u"set" && rest.size() > 1) {
        return usageError(QStringLiteral("settings %1 takes one NAME").arg(action));
    }
    int exitCode = kExitUsage;
    const std::optional<std::string> name = settingName(rest.takeFirst(), exitCode);
    if (!name) return exitCode;
    if (action == u"show") return showSetting(folder, *name);
    if (action == u"set") return setSetting(folder, *name, rest);
    return deleteSetting(folder, *name);
}

}  // namespace korimbe::cli
