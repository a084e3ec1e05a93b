/*
 * Keeps an exception's kind and message as its own strings; error() is the short way to throw one.
 */
#include "system/error.h"

#include <utility>

ErrorException::ErrorException(std::string message)
    : _kind("error"), _message(std::move(message)) {}

const char* ErrorException::what() const noexcept {
    return _message.c_str();
}

std::string ErrorException::getKind() const {
    return _kind;
}

std::string ErrorException::getMessage() const {
    return _message;
}

// Changes the label alone: what() and the printed form show only the message.
void ErrorException::setKind(const std::string& kind) {
    _kind = kind;
}

std::ostream& operator<<(std::ostream& out, const ErrorException& ex) {
    return out << "ErrorException: " << ex.what();
}

void error(const std::string& message) {
    throw ErrorException(message);
}
