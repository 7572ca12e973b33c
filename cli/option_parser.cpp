/*
 * Matches arguments against registered options and lays out the help text for them. parse() sorts
 * the arguments into found options, values, unknown names and positionals, which isSet(), value(),
 * positional() and errorText() then read, so it has to run before them. find() looks a name up,
 * and takeValue() settles whether a value is due and where it comes from. helpText() needs just
 * the registrations: it measures the option names, then has wrap() set each description beside its
 * names, counting terminal columns rather than bytes.
 */
#include "cli/option_parser.h"

#include <algorithm>

#include "cli/console.h"

namespace korimbe::cli {

namespace {

// Layout of the help: names indented by two, descriptions in a column
// after the longest name (at most 50 wide), lines up to 79 characters.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kMaxNameWidth = 50;
constexpr std::size_t kLineWidth = 79;

// The columns a terminal gives the character starting at text: two for the
// wide ones of East Asian scripts (kana, kanji, full-width forms), else one.
std::size_t columns(std::string_view text) {
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
    };
    // Reads the first byte, so text must not be empty. A lone byte stays as it is and counts as
    // one column. The bytes E3 81 82 give 0x3000 + 0x40 + 2 = 0x3042, which lies in 0x2E80 to
    // 0xA4CF and takes two.
    char32_t c = byte(0);
    if (c >= 0xF0 && text.size() >= 4)
        c = ((c & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    else if (c >= 0xE0 && text.size() >= 3)
        c = ((c & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    else if (c >= 0xC0 && text.size() >= 2)
        c = ((c & 0x1F) << 6) | (byte(1) & 0x3F);
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The columns of UTF-8 text on a terminal.
std::size_t characters(std::string_view text) {
    std::size_t width = 0;
    // Continuation bytes (binary 10xxxxxx) are passed over, so a character counts once, at its
    // first byte.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) width += columns(text.substr(i));
    return width;
}

// The byte offset of character number count in text.
std::size_t offsetOf(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    for (; offset < text.size() && count > 0; --count) {
        // Moves at least one byte even on a stray continuation byte, so the loops in wrap() that
        // advance by this offset come to an end. A count past the end gives text.size().
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
    }
    return offset;
}

// Compares with ASCII alone, so the bytes of a UTF-8 character never match; std::isspace depends
// on the locale and is undefined for a negative char.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Description beside names, wrapped at spaces; a word longer than a line is
// cut. A list of names wider than its column continues on lines of its own.
std::string wrap(std::string_view names, std::size_t nameWidth, std::string_view description) {
    std::size_t nameIndex = 0;
    // Gives the next piece of the names, padded to the column; once they are used up it gives
    // spaces alone, which indents the further lines of the description.
    auto nextNames = [&] {
        const std::size_t end = nameIndex + offsetOf(names.substr(nameIndex), nameWidth);
        std::string section(names.substr(nameIndex, end - nameIndex));
        nameIndex = end;
        // The inner min keeps the unsigned subtraction from wrapping round when the piece is wider
        // than the column.
        section.append(nameWidth - std::min(nameWidth, characters(section)), ' ');
        return section;
    };
    // Positions count characters, as the width does.
    std::vector<std::size_t> starts;  // byte offset of each character
    for (std::size_t i = 0; i < description.size(); i = i + offsetOf(description.substr(i), 1))
        starts.push_back(i);
    // The end offset is added as a sentinel, so that text(i, i + 1) also works for the last
    // character.
    starts.push_back(description.size());
    const std::size_t length = starts.size() - 1;
    auto text = [&](std::size_t from, std::size_t to) {
        return description.substr(starts[from], starts[to] - starts[from]);
    };
    auto charAt = [&](std::size_t i) { return description[starts[i]]; };

    // Japanese text has no spaces: a line may end between two characters
    // where one is wide, but not before a closing mark or after an opening one.
    const bool betweenCharacters = inJapanese();
    auto wideAt = [&](std::size_t i) { return columns(description.substr(starts[i])) == 2; };
    // UTF-8 finds a whole character only where one starts.
    auto oneOf = [&](std::size_t i, std::string_view marks) {
        return marks.find(text(i, i + 1)) != std::string_view::npos;
    };
    // Looks at the character before i, so i must be at least 1; the loop below asks only for i >
    // lineStart.
    auto mayBreakBefore = [&](std::size_t i) {
        return betweenCharacters && (wideAt(i) || wideAt(i - 1)) && !isSpace(charAt(i)) &&
               !isSpace(charAt(i - 1)) &&
               !oneOf(i, "、。，．）」』】〕ー・？！：；ぁぃぅぇぉっゃゅょァィゥェォッャュョ)]},.;:!?") &&
               !oneOf(i - 1, "（「『【〔([{");
    };

    std::string out;
    // With nameWidth 21 this leaves 79 - (2 + 21 + 1) = 55 columns; at the widest, 50, it leaves
    // 26.
    const std::size_t max = kLineWidth - (kIndent + nameWidth + 1);
    std::size_t lineStart = 0;
    std::size_t x = 0;
    bool breakable = false;
    // The latest place to break: the line would end before lastBreakable and the next begin at
    // lastNext. They differ by one at a space, which is dropped, and are equal between two
    // characters.
    std::size_t lastBreakable = 0, lastNext = 0;
    for (std::size_t i = 0; i < length; ++i) {
        x += columns(description.substr(starts[i]));
        const char c = charAt(i);
        if (isSpace(c)) {
            breakable = true;
            lastBreakable = i;
            lastNext = i + 1;
        } else if (i > lineStart && mayBreakBefore(i)) {
            breakable = true;
            lastBreakable = i;
            lastNext = i;
        }
        std::size_t breakAt = 0, nextLineStart = 0;
        bool breakHere = true;
        // Too wide, so the line goes back to the latest break and the scan resumes from there. If
        // max were 10, "hello world" would pass it at the "d": the line becomes "hello" and the
        // next starts at "w". Without a break the word is cut after the character that fills the
        // line.
        if (x > max && breakable) {
            breakAt = lastBreakable;
            nextLineStart = lastNext;
        } else if ((x > max - 1 && !breakable) || i == length - 1) {
            breakAt = i + 1;
            nextLineStart = breakAt;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        } else {
            breakHere = false;
        }
        if (!breakHere) continue;
        out.append(kIndent, ' ');
        out += nextNames();
        out += ' ';
        out += text(lineStart, breakAt);
        out += '\n';
        x = 0;
        breakable = false;
        const bool consumed = nextLineStart > breakAt;  // a space, or a line break
        lineStart = nextLineStart;
        if (lineStart < length && isSpace(charAt(lineStart))) ++lineStart;  // no line starts with a space
        // After a space the next character is not counted (lines may be one
        // longer, as they always were); between characters it is.
        i = consumed || lineStart == 0 ? lineStart : lineStart - 1;
    }
    // Names left over once the description has ended, or the whole of them when it is empty.
    while (nameIndex < names.size()) {
        out.append(kIndent, ' ');
        const std::size_t end = nameIndex + offsetOf(names.substr(nameIndex), nameWidth);
        out += names.substr(nameIndex, end - nameIndex);
        nameIndex = end;
        out += '\n';
    }
    return out;
}

}  // namespace

void OptionParser::addOptions(std::initializer_list<const Option*> options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
}

void OptionParser::addPositional(std::string name, std::string description, std::string syntax) {
    m_positionals.push_back({std::move(name), std::move(description), std::move(syntax)});
}

// Takes the name without its dashes. If two options share a name, the one added first is found.
const Option* OptionParser::find(std::string_view name) const {
    for (const Option* option : m_options)
        if (std::find(option->names.begin(), option->names.end(), name) != option->names.end()) return option;
    return nullptr;
}

// Gets the value for an option from after "=" or from the next argument; in the second case it
// moves index, the loop counter of parse(), so that the value is not read again as an argument.
// The first "=" divides, so "--name=a=b" gives "a=b".
bool OptionParser::takeValue(const Option* option, const std::string& argument, std::size_t& index,
                             const std::vector<std::string>& arguments) {
    if (!option) return true;  // already counted as unknown
    const std::size_t assign = argument.find('=');
    if (!option->valueName.empty()) {
        if (assign != std::string::npos) {
            m_values.emplace_back(option, argument.substr(assign + 1));
            return true;
        }
        if (++index == arguments.size()) {
            m_error =
                say("Missing value after '" + argument + "'.", "'" + argument + "' の後に値がありません。");
            return false;
        }
        m_values.emplace_back(option, arguments[index]);
        return true;
    }
    if (assign != std::string::npos) {
        const std::string name = argument.substr(0, assign);
        m_error = say("Unexpected value after '" + name + "'.", "'" + name + "' は値をとりません。");
        return false;
    }
    return true;
}

bool OptionParser::parse(const std::vector<std::string>& arguments) {
    m_found.clear();
    m_values.clear();
    m_unknown.clear();
    m_positional.clear();
    m_error.clear();
    bool ok = true;
    bool onlyPositional = false;
    // Records the option before its value is looked at, so isSet() is true even if the value turns
    // out to be missing.
    auto known = [&](const std::string& name) {
        const Option* option = find(name);
        if (option)
            m_found.push_back(option);
        else
            m_unknown.push_back(name);
        return option;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument are positional too.
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            m_positional.push_back(argument);
        } else if (argument == "--") {
            onlyPositional = true;
        } else if (argument[1] == '-') {
            // Without "=" the count is npos - 2, which substr cuts to the end of the argument. For
            // "--jobs=4" it is 6 - 2 = 4, giving "jobs".
            const std::string name = argument.substr(2, argument.find('=') - 2);
            const Option* option = known(name);
            if (!option || !takeValue(option, argument, i, arguments)) ok = false;
        } else {
            // -abc is -a -b -c; the first option taking a value takes the rest.
            std::string name;
            const Option* last = nullptr;
            bool valueFound = false;
            // For "-qj4", where only j takes a value, q is recorded, then j takes the rest, "4".
            // In "-j=4" the "=" is stepped over first. In "-qj" nothing is left, so takeValue()
            // below uses the next argument.
            for (std::size_t pos = 1; pos < argument.size(); ++pos) {
                name = argument.substr(pos, 1);
                last = known(name);
                if (!last) {
                    ok = false;
                    continue;
                }
                if (!last->valueName.empty()) {
                    if (pos + 1 < argument.size()) {
                        if (argument[pos + 1] == '=') ++pos;
                        m_values.emplace_back(last, argument.substr(pos + 1));
                        valueFound = true;
                    }
                    break;
                }
                // A flag followed by "=" ends the group, so that takeValue() reports an unexpected
                // value instead of "=" being looked up as an option.
                if (pos + 1 < argument.size() && argument[pos + 1] == '=') break;
            }
            if (!valueFound && !takeValue(last, argument, i, arguments)) ok = false;
        }
    }
    return ok;
}

std::string OptionParser::errorText() const {
    // A value error comes before unknown names. m_error holds the latest one, as each overwrites
    // the one before.
    if (!m_error.empty()) return m_error;
    if (m_unknown.size() == 1)
        return say("Unknown option '" + m_unknown.front() + "'.",
                   "'" + m_unknown.front() + "' というオプションはありません。");
    if (m_unknown.size() > 1) {
        std::string names;
        for (std::size_t i = 0; i < m_unknown.size(); ++i) names += (i ? ", " : "") + m_unknown[i];
        return say("Unknown options: " + names + ".", "次のオプションはありません: " + names + "。");
    }
    return std::string();
}

// Compares addresses, so a copy of a registered option does not count as set.
bool OptionParser::isSet(const Option& option) const {
    return std::find(m_found.begin(), m_found.end(), &option) != m_found.end();
}

// An option not given and one given as "--name=" both yield an empty string; isSet() tells them
// apart.
std::string OptionParser::value(const Option& option) const {
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it)
        if (it->first == &option) return it->second;
    return std::string();
}

std::string OptionParser::helpText(std::string_view program) const {
    std::string usage(program);
    if (!m_options.empty()) usage += say(" [options]", " [オプション]");
    for (const Positional& positional : m_positionals) usage += " " + positional.syntax;
    std::string text = say("Usage: ", "使い方: ") + usage + "\n";
    if (!m_description.empty()) text += m_description + "\n";
    text += "\n";
    if (!m_options.empty()) text += say("Options:\n", "オプション:\n");
    std::vector<std::string> names;
    std::size_t longest = 0;
    for (const Option* option : m_options) {
        std::string spelled;
        for (const std::string& name : option->names)
            spelled += (spelled.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        if (!option->valueName.empty()) spelled += " <" + option->valueName + ">";
        longest = std::max(longest, characters(spelled));
        names.push_back(std::move(spelled));
    }
    // The added 1 keeps the width above zero, without which wrap() could not advance through the
    // names. A longest name of 20 columns gives 21; one of 60 is held to 50 and continues on a
    // second line.
    const std::size_t nameWidth = std::min(kMaxNameWidth, longest + 1);
    for (std::size_t i = 0; i < m_options.size(); ++i)
        text += wrap(names[i], nameWidth, m_options[i]->description);
    if (!m_positionals.empty()) {
        if (!m_options.empty()) text += "\n";
        text += say("Arguments:\n", "引数:\n");
        // Arguments use the options' column width, so both lists line up.
        for (const Positional& positional : m_positionals)
            text += wrap(positional.name, nameWidth, positional.description);
    }
    return text;
}

}  // namespace korimbe::cli
