/*
 * Gives every AppLogger handle the same AppLogger_impl. Each handle's construction, copies
 * included, takes a counted reference that creates the logger on first use. Each destruction gives
 * one back, and the logger is deleted when the count reaches zero. The logger writes through a
 * FileLogWriter in the application-data folder and lets every level through. The level methods
 * pass their arguments on as a va_list.
 */
#include "pc_clients/common/utilities/AppLogger.h"

#include <memory>
#include <string>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/FileLogWriter.h"
#include "pc_clients/common/utilities/Logger.h"

namespace {

constexpr const char* kLogBaseName = "log";
// The writer rotates once the file reaches 2048 KiB, that is 2097152 bytes, and the two backups,
// log_1.txt and log_2.txt, keep the older lines.
constexpr std::int32_t kLogMaxSizeKb = 2048;
constexpr std::uint32_t kLogBackups = 2;
constexpr unsigned kAllLevels = kLogFatal | kLogError | kLogWarn | kLogDebug | kLogInfo;

// The singleton's unit state. The lock is never destroyed, so handles released during the
// process's own teardown still find it.
CriticalSection& InstanceLock()
{
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}
AppLogger_impl* instance = nullptr;
unsigned referenceCount = 0;

}  // namespace

AppLogger_impl* AppLogger_impl::GetInstance()
{
    AutoLock lock(InstanceLock());
    if (instance == nullptr)
        instance = new AppLogger_impl;
    ++referenceCount;
    return instance;
}

void AppLogger_impl::ReleaseInstance()
{
    AutoLock lock(InstanceLock());
    // The count never drops below zero when releases outnumber gets. At zero the instance is
    // deleted, which is a no-op when it is already null.
    if (referenceCount > 0)
        --referenceCount;
    if (referenceCount == 0) {
        delete instance;
        instance = nullptr;
    }
}

AppLogger_impl::AppLogger_impl()
{
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    writer_ = std::make_unique<FileLogWriter>(folder, kLogBaseName, kLogMaxSizeKb, kLogBackups);
    // logger_ is declared after writer_, so it is destroyed first and never holds the raw writer
    // pointer past the writer's life.
    logger_ = std::make_unique<Logger>(writer_.get());
    logger_->SetFormat(Logger::kDefaultFormat);
    logger_->ClearEnabled();
    logger_->Enable("*", kAllLevels);
    logger_->ClearDisabled();
}

AppLogger_impl::~AppLogger_impl() = default;

void AppLogger_impl::Log(unsigned level, const char* source, const char* format, va_list args)
{
    logger_->Log(source, level, format, args);
}

AppLogger::AppLogger() : logger_(AppLogger_impl::GetInstance()) {}

// The copy takes its own reference, so each handle's destructor gives back exactly one.
AppLogger::AppLogger(const AppLogger&) : logger_(AppLogger_impl::GetInstance()) {}

AppLogger::~AppLogger() { AppLogger_impl::ReleaseInstance(); }

// A macro rather than a helper, because va_start must run inside the variadic function itself.
#define DORVANE_LOG_AT(level)                  \
    va_list args;                              \
    va_start(args, format);                    \
    logger_->Log(level, source, format, args); \
    va_end(args)

void AppLogger::Fatal(const char* source, const char* format, ...) { DORVANE_LOG_AT(kLogFatal); }
void AppLogger::Error(const char* source, const char* format, ...) { DORVANE_LOG_AT(kLogError); }
void AppLogger::Warn(const char* source, const char* format, ...) { DORVANE_LOG_AT(kLogWarn); }
void AppLogger::Debug(const char* source, const char* format, ...) { DORVANE_LOG_AT(kLogDebug); }
void AppLogger::Info(const char* source, const char* format, ...) { DORVANE_LOG_AT(kLogInfo); }

#undef DORVANE_LOG_AT
