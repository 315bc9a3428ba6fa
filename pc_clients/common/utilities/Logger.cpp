/*
 * Filters log lines and formats them for a LogWriter. Log takes the lock, asks IsEnabled whether
 * the source and level pass the masks, and only then has Format build the line from format_ and
 * hand it to the writer under that same lock. The setters change format_ and both mask maps under
 * the lock, so a line sees either the old settings or the new ones.
 */
#include "pc_clients/common/utilities/Logger.h"

#include <sys/time.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogWriter.h"
#include "platform/ThreadName.h"

namespace {

struct LevelText {
    unsigned level;
    const char* name;
};

constexpr std::array<LevelText, 5> kLevelNames{{
    {kLogFatal, "Fatal"},
    {kLogError, "Error"},
    {kLogWarn, "Warn"},
    {kLogDebug, "Debug"},
    {kLogInfo, "Info"},
}};

// True when the source has a mask entry sharing at least one bit with the level; a source with no
// entry never matches.
bool HasCommonBit(const std::map<std::string, unsigned>& masks, const std::string& source, unsigned level)
{
    auto it = masks.find(source);
    return it != masks.end() && (it->second & level) != 0;
}

using MessageBuffer = std::array<char, Logger::kMessageBufferSize>;

// Appends what the print produced; a print cut at the buffer's end keeps what fits.
void AppendPrinted(std::string& line, MessageBuffer& buffer, int printed)
{
    // Forcing the last byte to NUL keeps the append inside the buffer even when the print was cut
    // short.
    buffer.back() = '\0';
    if (printed != 0)
        line += buffer.data();
}

}  // namespace

Logger::Logger(LogWriter* writer) : writer_(writer)
{
    if (writer == nullptr)
        THROW_APP_ERROR("Invalid log writer");
}

const char* Logger::LevelName(unsigned level)
{
    for (const auto& entry : kLevelNames) {
        if (entry.level == level)
            return entry.name;
    }
    return "";
}

void Logger::Log(const char* source, unsigned level, const char* format, va_list args)
{
    // A null source becomes the empty name, so masks stored under the empty string apply to it.
    const std::string sourceName = source != nullptr ? source : "";
    AutoLock lock(lock_);
    if (!IsEnabled(sourceName, level))
        return;
    writer_->Write(Format(sourceName, level, format, args));
}

void Logger::SetFormat(const std::string& format)
{
    AutoLock lock(lock_);
    format_ = format;
}

void Logger::Enable(const std::string& source, unsigned mask)
{
    AutoLock lock(lock_);
    enabled_[source] = mask;
}

void Logger::Disable(const std::string& source, unsigned mask)
{
    AutoLock lock(lock_);
    disabled_[source] = mask;
}

void Logger::ClearEnabled()
{
    AutoLock lock(lock_);
    enabled_.clear();
}

void Logger::ClearDisabled()
{
    AutoLock lock(lock_);
    disabled_.clear();
}

bool Logger::IsEnabled(const std::string& source, unsigned level) const
{
    // Fatal and Error skip only the enable test, not the disable veto. Example: with enabled_["*"]
    // and disabled_["Net"] both holding the Warn bit, a Warn line from "Net" passes through "*"
    // and is then dropped.
    const bool alwaysPasses = level == kLogFatal || level == kLogError;
    if (!alwaysPasses && !HasCommonBit(enabled_, "*", level) && !HasCommonBit(enabled_, source, level)) {
        return false;
    }
    return !HasCommonBit(disabled_, source, level);
}

std::string Logger::Format(const std::string& source, unsigned level, const char* format, va_list args) const
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);

    MessageBuffer buffer;
    std::string line;
    for (std::size_t i = 0; i < format_.size(); ++i) {
        if (format_[i] != '%') {
            line += format_[i];
            continue;
        }
        // A trailing "%" yields the NUL directive, which the default case drops.
        const char directive = i + 1 < format_.size() ? format_[++i] : '\0';
        // Cleared before each directive so a failed print appends nothing left over from an
        // earlier one.
        buffer[0] = '\0';
        switch (directive) {
        case '%':
            line += '%';
            break;
        case 'A':
            AppendPrinted(line, buffer,
                          std::snprintf(buffer.data(), buffer.size(), "%02d:%02d:%02d.%03d", local.tm_hour,
                                        local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000)));
            break;
        case 'C':
            line += source;
            break;
        case 'D':
            AppendPrinted(line, buffer,
                          std::snprintf(buffer.data(), buffer.size(), "%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday,
                                        local.tm_year + 1900));
            break;
        case 'L':
            line += LevelName(level);
            break;
        case 'M': {
            if (format == nullptr)
                break;
            va_list copy;
            // Each %M prints from its own copy of args, so a format with several %M directives
            // prints the message each time instead of reading past the arguments.
            va_copy(copy, args);
            AppendPrinted(line, buffer, std::vsnprintf(buffer.data(), buffer.size(), format, copy));
            va_end(copy);
            break;
        }
        case 'T':
            AppendPrinted(line, buffer,
                          std::snprintf(buffer.data(), buffer.size(), "0x%x", platform::CurrentThreadId()));
            break;
        default:
            break;
        }
    }
    return line;
}
