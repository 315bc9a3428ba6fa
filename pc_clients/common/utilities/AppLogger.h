#pragma once
#include <cstdarg>
#include <memory>

// Log levels, as bits so that masks combine.
enum AppLogLevel : unsigned {
    kLogFatal = 1,
    kLogError = 2,
    kLogWarn = 4,
    kLogDebug = 8,
    kLogInfo = 16,
};

#define DORVANE_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

// The process-wide logger. Messages carry their own line end; the logger adds none.
// Formats are checked by the compiler against their arguments.
class AppLoggerIF {
public:
    virtual ~AppLoggerIF() = default;
    virtual void Log(unsigned level, const char* source, const char* format, va_list args)
        DORVANE_PRINTF_FORMAT(4, 0) = 0;
};

class Logger;
class FileLogWriter;

// The reference-counted singleton behind AppLogger: log.txt in the application-data folder.
// GetInstance and ReleaseInstance run under the unit's lock; Log runs under the logger's lock.
class AppLogger_impl : public AppLoggerIF {
public:
    static AppLogger_impl* GetInstance();
    static void ReleaseInstance();

    void Log(unsigned level, const char* source, const char* format, va_list args) override DORVANE_PRINTF_FORMAT(4, 0);

private:
    AppLogger_impl();
    ~AppLogger_impl() override;
    std::unique_ptr<FileLogWriter> writer_;
    std::unique_ptr<Logger> logger_;
};

// Handle that keeps the logger alive; made, used and dropped on any thread. Throws AppError
// when the data folder is not set up ("AppDataDir is not initialized") or the log file cannot be
// made.
class AppLogger {
public:
    AppLogger();
    ~AppLogger();
    AppLogger(const AppLogger&);
    AppLogger& operator=(const AppLogger&) = delete;

    void Fatal(const char* source, const char* format, ...) DORVANE_PRINTF_FORMAT(3, 4);
    void Error(const char* source, const char* format, ...) DORVANE_PRINTF_FORMAT(3, 4);
    void Warn(const char* source, const char* format, ...) DORVANE_PRINTF_FORMAT(3, 4);
    void Debug(const char* source, const char* format, ...) DORVANE_PRINTF_FORMAT(3, 4);
    void Info(const char* source, const char* format, ...) DORVANE_PRINTF_FORMAT(3, 4);

private:
    AppLoggerIF* logger_;
};
