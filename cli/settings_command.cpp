#include <QCommandLineParser>
#include <optional>
#include <variant>

#include "cli/commands.h"
#include "cli/console.h"
#include "cp932/literal.h"
#include "cp932/qt/cp932_qt.h"
#include "settings/messages.h"
#include "settings/name_list.h"
#include "settings/settings_file.h"
#include "settings/store.h"

namespace korimbe::cli {

using namespace cp932::literals;

void CommonOptions::addTo(QCommandLineParser& parser) const {
    parser.addOptions({settingsDir, help, version});
}

QString unknownSettingMessage(const std::string& name) {
    const std::string message = msg::settingNotFound(name);
    return fromCp932(message.substr(0, message.rfind('\n')));
}

namespace {

const QString kDefaultName = fromCp932(std::string(kDefaultSettingName));

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString keyText(int position) { return latin1(kSettingFields[position].key); }

// The values a rule allows, for refusals: "1, 2, 3, 4", "0 to 50".
QString allowedValues(const ValueRule& rule) {
    switch (rule.kind) {
        case ValueRule::Kind::WholeNumber:
            return QStringLiteral("%1 to %2").arg(rule.min).arg(rule.max);
        case ValueRule::Kind::HexColor:
            return QStringLiteral("six hexadecimal digits");
        case ValueRule::Kind::OneOf: {
            QStringList texts, stored;
            for (const Choice& c : rule.choices) {
                texts << fromCp932(std::string(spelling(rule, c.value)));
                if (!c.keyword.empty()) stored << fromCp932(std::string(c.value));
            }
            QString text = texts.join(QStringLiteral(", "));
            if (!stored.isEmpty()) text += QStringLiteral(" (or %1)").arg(stored.join(QStringLiteral(", ")));
            return text;
        }
        case ValueRule::Kind::AnyText:
            break;
    }
    return QStringLiteral("any text");
}

// The same in words, for the help: "1 = style sheet, 2 = <BR>, ...".
QString valuesInWords(const ValueRule& rule) {
    switch (rule.kind) {
        case ValueRule::Kind::WholeNumber:
            return QStringLiteral("a whole number, %1 to %2").arg(rule.min).arg(rule.max);
        case ValueRule::Kind::HexColor:
            return QStringLiteral("six hexadecimal digits, red, green, blue (FF8000 is orange)");
        case ValueRule::Kind::OneOf: {
            QStringList texts, stored;
            for (const Choice& c : rule.choices) {
                const QString value = fromCp932(std::string(spelling(rule, c.value)));
                texts << (c.word.empty() ? value : value + QStringLiteral(" = ") + latin1(c.word));
                if (!c.keyword.empty()) stored << fromCp932(std::string(c.value));
            }
            QString text = texts.join(QStringLiteral(", "));
            if (!stored.isEmpty())
                text +=
                    QStringLiteral(" (set also takes %1, as stored)").arg(stored.join(QStringLiteral(", ")));
            return text;
        }
        case ValueRule::Kind::AnyText:
            break;
    }
    return QStringLiteral("any text");
}

QString fieldHelp() {
    QString text = QStringLiteral("Fields of set (FIELD=VALUE):\n");
    QStringList options, defaults;
    for (int position = 1; position < Setting::kFieldCount; ++position) {
        const FieldInfo& field = kSettingFields[position];
        text += QStringLiteral("  %1%2: %3\n")
                    .arg(keyText(position), -20)
                    .arg(latin1(field.meaning), valuesInWords(field.values));
        if (field.stored.file == StoreFile::Options) {
            options << keyText(position);
            defaults << keyText(position) + u'=' + latin1(spelling(field.values, field.defaultValue));
        }
    }
    text += QStringLiteral("\n%1 are kept in %2, beside %3;\na setting without them there has %4.\n")
                .arg(options.join(QStringLiteral(", ")), latin1(storeFileName(StoreFile::Options)),
                     latin1(storeFileName(StoreFile::Settings)), defaults.join(QStringLiteral(" ")));
    return text;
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
        printFailure(names.failure());
        return kExitFailure;
    }
    for (const std::string& name : names.value()) printLine(fromCp932(name));
    return kExitSuccess;
}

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
        if (!record.supplies(position)) continue;
        const std::string& value = record.values[static_cast<std::size_t>(position - 1)];
        const FieldInfo& field = kSettingFields[position];
        // A conversion with this setting stops at such a value.
        const QString mark = understood(field, value) ? QString() : QStringLiteral(" (not understood)");
        printLine(keyText(position) + u'=' + fromCp932(std::string(spelling(field.values, value))) + mark);
    }
    if (record.count < Setting::kValueCount) {
        printError(QStringLiteral("the record of %1 holds only %2 of the %3 values")
                       .arg(fromCp932(name))
                       .arg(record.count)
                       .arg(Setting::kValueCount));
    }
    return kExitSuccess;
}

using Changes = std::vector<std::pair<int, std::string>>;

// FIELD=VALUE arguments as positions and cp932 values, each allowed by its
// field's rule; a usage error's exit status otherwise.
std::variant<Changes, int> parseAssignments(const QStringList& assignments) {
    Changes changes;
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
        const ValueRule& rule = kSettingFields[position].values;
        const std::string stored(storedValue(rule, value.bytes));
        if (!allows(rule, stored)) {
            return usageError(QStringLiteral("%1 takes %2, not \"%3\"")
                                  .arg(key, allowedValues(rule), assignment.mid(eq + 1)));
        }
        changes.emplace_back(position, stored);
    }
    return changes;
}

int setSetting(const std::string& folder, const std::string& name, const QStringList& assignments) {
    if (const auto refused = checkSettingName(name); !refused) {
        printCoreMessage(refused.message());
        return kExitFailure;
    }
    const auto changes = parseAssignments(assignments);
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
    const auto deleted = korimbe::deleteSetting(folder, name);
    if (deleted) return kExitSuccess;
    if (deleted.failure().kind == StoreError::NotFound)
        printError(unknownSettingMessage(name));
    else
        printFailure(deleted.failure());
    return kExitFailure;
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
