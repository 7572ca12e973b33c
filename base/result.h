// Failure values: the core never shows a message or ends the process; it
// hands the exact message text (code page 932 bytes) back to its caller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace korimbe {

struct Failure {
    std::string message;  // cp932 bytes, exactly as the user is to see it

    // A message that names a file holds its path as the file system spells
    // it, which is not cp932: front ends decode the path and the text around
    // it apart. pathSize is 0 when the message names no file.
    std::size_t pathStart = 0;
    std::size_t pathSize = 0;
    // The system's errno behind the failure, 0 when there is none.
    int error = 0;

    // before + path + after, the path marked as such.
    static Failure naming(std::string_view before, std::string_view path, std::string_view after,
                          int error = 0) {
        Failure failure;
        failure.message.reserve(before.size() + path.size() + after.size());
        failure.message.append(before).append(path).append(after);
        failure.pathStart = before.size();
        failure.pathSize = path.size();
        failure.error = error;
        return failure;
    }

    std::string_view textBeforePath() const { return std::string_view(message).substr(0, pathStart); }
    std::string_view path() const { return std::string_view(message).substr(pathStart, pathSize); }
    std::string_view textAfterPath() const { return std::string_view(message).substr(pathStart + pathSize); }
};

// F is Failure or another type with the same `message` member that says
// more about the failure.
template <class T, class F = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(F failure) : m_state(std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }

    const F& failure() const { return std::get<1>(m_state); }
    const std::string& message() const { return failure().message; }

private:
    std::variant<T, F> m_state;
};

using Status = Result<std::monostate>;

inline Status success() { return std::monostate{}; }

}  // namespace korimbe
