// How the seam reports a failed system call: as a value, never by errno
// alone or an exception. The code is an errno value of <cerrno> on every
// platform (a Windows implementation maps its own codes onto the nearest
// one), so callers test ENOENT, EEXIST, EACCES alike everywhere; the reason
// is the system's own text for the failure, in UTF-8, for the messages that
// show it. A failing call also leaves errno set to the code, for callers
// that pass errno on.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace korimbe::os {

struct Error {
    int code = 0;
    std::string reason;
};

// The failure of the last call that set errno (on Windows, the last error
// of the thread, mapped). For the implementations of the seam.
Error lastError();
// code with the system's text for it.
Error errorOf(int code);

template <class T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : m_state(std::move(value)) {}
    Expected(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

using Outcome = Expected<void>;

}  // namespace korimbe::os
