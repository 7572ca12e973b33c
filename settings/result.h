// Failure values: the core never shows a message or ends the process; it
// hands the exact message text (code page 932 bytes) back to its caller.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace korimbe {

struct Failure {
    std::string message;  // cp932 bytes, exactly as the user is to see it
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
