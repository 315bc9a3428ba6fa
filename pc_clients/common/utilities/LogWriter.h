#pragma once
#include <string>

// Where the logger's lines go. The logger calls Write under its own lock, one line at a time.
class LogWriter {
public:
    virtual ~LogWriter() = default;
    virtual void Write(const std::string& line) = 0;
};
