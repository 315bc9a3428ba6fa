#pragma once
#include <cstdarg>
#include <map>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/CriticalSection.h"

class LogWriter;

// Filters, formats and writes log lines. Any thread: every operation runs under the logger's
// lock, and a line is filtered, formatted and written under it, so lines never interleave.
//
// The line format's directives: "%C" source, "%L" level name, "%A" time "hh:mm:ss.mmm",
// "%D" date "mm/dd/yyyy", "%M" the message, "%T" the thread id as "0x%x", "%%" a percent sign;
// "%" with any other character (or at the end) gives nothing.
class Logger {
public:
    static constexpr const char* kDefaultFormat = "%C-%L-%A-%D: %M";
    // A message is printed into a buffer of this size, so it keeps at most one byte less.
    static constexpr std::size_t kMessageBufferSize = 8096;

    // The writer is not owned and must outlive the logger. Throws AppError "Invalid log writer"
    // when it is null.
    explicit Logger(LogWriter* writer);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void Log(const char* source, unsigned level, const char* format, va_list args) DORVANE_PRINTF_FORMAT(4, 0);

    void SetFormat(const std::string& format);
    // Source "*" stands for every source. Enable inserts the source or replaces its mask.
    void Enable(const std::string& source, unsigned mask);
    // Vetoes the levels of the mask for one source, Fatal and Error included.
    void Disable(const std::string& source, unsigned mask);
    void ClearEnabled();
    void ClearDisabled();

    // The level's name: "Fatal", "Error", "Warn", "Debug", "Info"; empty for any other value.
    static const char* LevelName(unsigned level);

private:
    bool IsEnabled(const std::string& source, unsigned level) const;
    std::string Format(const std::string& source, unsigned level, const char* format, va_list args) const
        DORVANE_PRINTF_FORMAT(4, 0);

    std::string format_ = kDefaultFormat;
    LogWriter* writer_;
    std::map<std::string, unsigned> enabled_;
    std::map<std::string, unsigned> disabled_;
    mutable CriticalSection lock_;
};
