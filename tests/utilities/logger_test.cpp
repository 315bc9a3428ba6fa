/*
 * Tests Logger, which turns a printf-style message into one line, using a format string of %
 * directives. It writes the line only if the source and level pass its enabled and disabled masks,
 * and hands it to a LogWriter. RecordingWriter keeps each written line in memory, and LogTo passes
 * arguments through the va_list form of Log. Each fixture test starts with Enable("*", 31).
 */
#include "pc_clients/common/utilities/Logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogWriter.h"
#include "platform/ThreadName.h"

namespace {

class RecordingWriter : public LogWriter {
public:
    // Stores each line exactly as the logger hands it over, so tests can compare whole lines.
    void Write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Logs through the va_list interface, as AppLogger does.
void LogTo(Logger& logger, const char* source, unsigned level, const char* format, ...) DORVANE_PRINTF_FORMAT(4, 5);
void LogTo(Logger& logger, const char* source, unsigned level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logger.Log(source, level, format, args);
    va_end(args);
}

struct LoggerFixture : testing::Test {
    RecordingWriter writer;
    Logger logger{&writer};
    void SetUp() override { logger.Enable("*", 31); }
};

}  // namespace

TEST_F(LoggerFixture, DefaultLineFormatHasSourceLevelTimeDateAndMessage)
{
    LogTo(logger, "PCP", kLogError, "PCPConn::Send() failed - %s %d\n", "not connected", 3);
    ASSERT_EQ(writer.lines.size(), 1u);
    // The default line is source, level name, time with milliseconds and a date, all joined by
    // "-", then ": " and the message.
    const std::regex expected(
        R"(PCP-Error-\d\d:\d\d:\d\d\.\d\d\d-\d\d/\d\d/\d\d\d\d: PCPConn::Send\(\) failed - not connected 3\n)");
    EXPECT_TRUE(std::regex_match(writer.lines[0], expected)) << writer.lines[0];
}

TEST_F(LoggerFixture, DirectivesOfTheLineFormat)
{
    struct Case {
        const char* format;
        std::string expected;
    };
    // Formats the current thread id the same way %T is expected to, as "0x" and lower-case hex.
    const std::string threadId = [] {
        char text[32];
        std::snprintf(text, sizeof text, "0x%x", platform::CurrentThreadId());
        return std::string(text);
    }();
    // From these cases: %C is the source, %L the level name, %M the message, %T the thread id and
    // %% a literal "%". An unknown directive like %Q and a trailing lone "%" vanish. An empty
    // format still gives one empty line.
    const Case cases[] = {
        {"%C|%L|%M", "Blf|Warn|m\n"},   {"100%% %M", "100% m\n"}, {"a%Qb", "ab"}, {"end%", "end"},
        {"[%T]", "[" + threadId + "]"}, {"%M%M", "m\nm\n"},       {"", ""},
    };
    for (const Case& c : cases) {
        writer.lines.clear();
        logger.SetFormat(c.format);
        LogTo(logger, "Blf", kLogWarn, "m\n");
        ASSERT_EQ(writer.lines.size(), 1u) << c.format;
        EXPECT_EQ(writer.lines[0], c.expected) << c.format;
    }
}

TEST_F(LoggerFixture, LevelNamesAndUnknownLevel)
{
    const std::pair<unsigned, const char*> names[] = {
        {kLogFatal, "Fatal"},
        {kLogError, "Error"},
        {kLogWarn, "Warn"},
        {kLogDebug, "Debug"},
        {kLogInfo, "Info"},
        {3, ""},
        {32, ""},
    };
    // 3 is not a single level and 32 lies past all of them, so both have an empty name.
    for (const auto& [level, name] : names)
        EXPECT_STREQ(Logger::LevelName(level), name) << level;
}

TEST_F(LoggerFixture, MessageIsCutAt8095Characters)
{
    logger.SetFormat("%M");
    // Lengths around the cut: 8094 and 8095 pass whole, while 8096 and 20000 are cut to 8095
    // characters.
    for (std::size_t length : {8094u, 8095u, 8096u, 20000u}) {
        writer.lines.clear();
        const std::string text(length, 'x');
        LogTo(logger, "Main", kLogInfo, "%s", text.c_str());
        ASSERT_EQ(writer.lines.size(), 1u);
        EXPECT_EQ(writer.lines[0].size(), std::min<std::size_t>(length, 8095)) << length;
    }
}

TEST_F(LoggerFixture, FilteringByLevelAndSource)
{
    logger.SetFormat("%C %L");
    struct Case {
        const char* source;
        unsigned level;
        bool written;
    };
    // "*" enables all five levels for every source: a Debug line of any source is written.
    logger.ClearEnabled();
    logger.Enable("*", kLogDebug);
    logger.Enable("Rpc", kLogInfo);
    logger.Disable("Cfg", kLogError | kLogDebug);
    // From these cases: Fatal and Error pass the enabled test for any source. Other levels need
    // their bit in the "*" mask or the source's own mask. A level in a source's disabled mask is
    // dropped even when enabled.
    const Case cases[] = {
        {"Main", kLogDebug, true},                             // through "*"
        {"Main", kLogInfo, false},                             // neither "*" nor "Main" enables Info
        {"Rpc", kLogInfo, true},                               // the source's own mask
        {"Main", kLogFatal, true},                             // Fatal and Error always pass the enabled test
        {"Main", kLogError, true}, {"Cfg", kLogError, false},  // but the disabled mask vetoes even Error
        {"Cfg", kLogDebug, false}, {"Cfg", kLogFatal, true},
    };
    for (const Case& c : cases) {
        writer.lines.clear();
        LogTo(logger, c.source, c.level, "x");
        EXPECT_EQ(writer.lines.size(), c.written ? 1u : 0u) << c.source << " " << c.level;
    }
    // Clearing the disabled masks lets Cfg's Error through again.
    logger.ClearDisabled();
    writer.lines.clear();
    LogTo(logger, "Cfg", kLogError, "x");
    EXPECT_EQ(writer.lines.size(), 1u);
}

TEST(LoggerTest, NullWriterIsRefused)
{
    try {
        // A null writer is refused in the constructor with an AppError.
        Logger logger(nullptr);
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Invalid log writer");
    }
}
