/*
 * Declares the exception that error() throws: a fixed message for the reader, and a kind, "error"
 * at first, that a handler can change.
 */
#pragma once

#include <exception>
#include <ostream>
#include <string>

// The one exception the library throws for misuse and failure.
class ErrorException : public std::exception {
public:
    explicit ErrorException(std::string message);
    ~ErrorException() noexcept override = default;

    // Points into this object's message, so it must not outlive the exception.
    const char* what() const noexcept override;
    virtual std::string getKind() const;
    virtual std::string getMessage() const;
    void setKind(const std::string& kind);

private:
    std::string _kind;
    std::string _message;
};

std::ostream& operator<<(std::ostream& out, const ErrorException& ex);

// Throws ErrorException(message).
[[noreturn]] void error(const std::string& message);
