#pragma once
// Records what the web client and the configuration manager log, for the lifetime of the
// object (one at a time). Lines may arrive from any thread.
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "clientlib/web/webLog.h"

class WebLogCapture {
public:
    struct Line {
        unsigned level;
        std::string source;
        std::string text;
    };

    WebLogCapture()
    {
        Clear();
        WEB_setLogSink(&Sink);
    }
    ~WebLogCapture() { WEB_setLogSink(nullptr); }
    WebLogCapture(const WebLogCapture&) = delete;
    WebLogCapture& operator=(const WebLogCapture&) = delete;

    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Store();
    }
    // Every line's text, one after the other.
    std::string All() const
    {
        std::string all;
        for (const Line& line : Lines())
            all += line.text;
        return all;
    }
    bool Contains(const std::string& piece) const { return All().find(piece) != std::string::npos; }
    // How many lines of that level hold the piece.
    int Count(unsigned level, const std::string& piece) const
    {
        int count = 0;
        for (const Line& line : Lines())
            if (line.level == level && line.text.find(piece) != std::string::npos)
                ++count;
        return count;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Line>& Store()
    {
        static std::vector<Line> store;
        return store;
    }
    __attribute__((format(printf, 3, 0))) static void Sink(unsigned level, const char* source, const char* format,
                                                           va_list args)
    {
        char text[8192];
        std::vsnprintf(text, sizeof text, format, args);
        std::lock_guard<std::mutex> lock(Mutex());
        Store().push_back({level, source, text});
    }
};
