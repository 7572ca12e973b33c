// The command line's parser: options anywhere among the arguments, "--"
// ending them; long options as --name VALUE or --name=VALUE; short ones
// compacted (-qj 4, -j4, -j=4); a value is the next argument whatever it
// looks like. It also lays out the help: usage, description, options and
// arguments, descriptions wrapped beside the names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korimbe::cli {

struct Option {
    std::vector<std::string> names;  // one letter: -x; longer: --name
    std::string description;
    std::string valueName;  // empty for an option without a value
};

class OptionParser {
public:
    void setDescription(std::string description) { m_description = std::move(description); }
    // The option must outlive the parser; it is known by its address.
    void addOption(const Option& option) { m_options.push_back(&option); }
    void addOptions(std::initializer_list<const Option*> options);
    void addPositional(std::string name, std::string description, std::string syntax);

    // arguments[0] is the program. False after an unknown option or a
    // missing or unexpected value; the rest is parsed all the same.
    bool parse(const std::vector<std::string>& arguments);
    std::string errorText() const;

    bool isSet(const Option& option) const;
    // The last value given, empty when none.
    std::string value(const Option& option) const;
    const std::vector<std::string>& positional() const { return m_positional; }

    // The whole help, program as it was called.
    std::string helpText(std::string_view program) const;

private:
    const Option* find(std::string_view name) const;
    bool takeValue(const Option* option, const std::string& argument, std::size_t& index,
                   const std::vector<std::string>& arguments);

    struct Positional {
        std::string name, description, syntax;
    };
    std::string m_description;
    std::vector<const Option*> m_options;
    std::vector<Positional> m_positionals;

    std::vector<const Option*> m_found;
    std::vector<std::pair<const Option*, std::string>> m_values;
    std::vector<std::string> m_unknown;
    std::vector<std::string> m_positional;
    std::string m_error;
};

}  // namespace korimbe::cli
