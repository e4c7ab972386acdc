// SPDX-License-Identifier: GPL-3.0-or-later
// The fault family raised by the conversion core.
//
// Faults carry an English message text that the user sees verbatim; kind()
// names the class so that a front end without RTTI-based dispatch (the
// command-line tool, the batch protocol) can report which fault it was.
#pragma once

#include <stdexcept>
#include <string>

namespace tramelo {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    [[nodiscard]] virtual const char* kind() const noexcept { return "Exception"; }
    // The whole message; what() stops at the first NUL, which a quoted input
    // text may hold.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static constexpr const char* kKind = "EConvertError";
    [[nodiscard]] const char* kind() const noexcept override { return kKind; }
};

class EExternal : public Exception {
public:
    using Exception::Exception;
    [[nodiscard]] const char* kind() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
    [[nodiscard]] const char* kind() const noexcept override { return "EMathError"; }
};

class EOverflow : public EMathError {
public:
    static constexpr const char* kMessage = "Floating point overflow";
    EOverflow() : EMathError(kMessage) {}
    static constexpr const char* kKind = "EOverflow";
    [[nodiscard]] const char* kind() const noexcept override { return kKind; }
};

// A value that is not finite handed to the formatter. The converter never
// produces one (every store that would give an infinity faults first), so no
// input reaches it.
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
    [[nodiscard]] const char* kind() const noexcept override { return "EInvalidOp"; }
};

} // namespace tramelo
