#pragma once
#include <string>

// The exception constructors and initialisers throw when they cannot get a resource they need.
class AppError {
public:
    AppError(const char* message, int id, const char* sourceFile, int line);
    AppError(const AppError&) = default;
    virtual ~AppError() = default;

    virtual AppError* Clone() const;
    virtual const std::string& GetMessage() const;
    void SetMessage(const char* message);
    // "[ID: <id>, Source: <file>:<line>] <message>"
    void GetFullText(std::string& out) const;

    int GetId() const { return id_; }

private:
    std::string message_;
    int id_;
    const char* sourceFile_;
    int line_;
};

// Every throw in the system passes id 1234 and its own source position.
#define THROW_APP_ERROR(message) throw AppError((message), 1234, __FILE__, __LINE__)
