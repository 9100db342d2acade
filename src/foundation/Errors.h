#pragma once
// Error kinds raised by the foundation containers and utilities. Each carries
// the message and, where one is involved, the name of the offending argument.
#include <stdexcept>
#include <string>

namespace gr {

class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message, std::string paramName = {})
        : std::runtime_error(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

// An argument outside the values the operation accepts.
class ArgumentOutOfRangeError : public GameError {
    using GameError::GameError;
};
// A required argument was not given (null or empty reference).
class ArgumentNullError : public GameError {
    using GameError::GameError;
};
// An argument that is present but unacceptable.
class ArgumentError : public GameError {
    using GameError::GameError;
};
// A look-up of a key that is not there; the message is the key's text form.
class KeyNotFoundError : public GameError {
    using GameError::GameError;
};
// The object is not in a state that allows the operation.
class InvalidOperationError : public GameError {
    using GameError::GameError;
};

}  // namespace gr
