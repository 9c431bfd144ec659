#pragma once
// The one result type of the engine: a value, or an error code with the text to show.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/file_change.h"

namespace platform {

enum class ErrorCode {
    None = 0,
    NotFound,      // a file, value or record that is not there
    Io,            // reading or writing failed
    BadFormat,     // wrong magic, short or garbled contents
    OutOfRange,    // a count or index outside what the record allows
    Refused,       // the operation was refused (a rule, a user's cancel)
    Busy,          // the resource is in use
    Timeout,       // a device or peer did not answer in time
    Disconnected,  // a device or peer went away
    Internal,      // anything else
    Changed,       // a file or record is no longer the version its writer read
};

struct Error {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    /// What a write refused for a file not as its writer read it found, part by part (empty for
    /// any other error): the box names these and a Yes confirms them (WriteIntent::confirming).
    std::vector<FileChange> changes{};
    /// Whether the file the failed write named holds the new bytes all the same: they were renamed
    /// in, and only their lasting (the flush of the folder after the rename) was refused. The
    /// message says so; a caller that adds words of its own says the file holds them.
    bool newBytesInPlace = false;
};

/// The error with `before` put in front of its text: its code and what it found stay, so a box
/// further up can still name and confirm it.
inline Error prefixed(Error error, const std::string& before) {
    error.message = before + error.message;
    return error;
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    static Result fail(ErrorCode code, std::string message) {
        return Result(Error{code, std::move(message)});
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }
    ErrorCode code() const { return ok() ? ErrorCode::None : error().code; }
    const std::string& message() const {
        static const std::string empty;
        return ok() ? empty : error().message;
    }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_ok(false) {}

    static Result success() { return Result(); }
    static Result fail(ErrorCode code, std::string message) {
        return Result(Error{code, std::move(message)});
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }
    ErrorCode code() const { return m_ok ? ErrorCode::None : m_error.code; }
    const std::string& message() const { return m_error.message; }

private:
    Error m_error{ErrorCode::None, {}};
    bool m_ok = true;
};

using Status = Result<void>;

}  // namespace platform
