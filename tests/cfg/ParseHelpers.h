#pragma once
// Runs the configuration parser over a text held in memory and records what it hands over
// and which errors it reports, with their positions.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/common/cfg/cfgParser.h"

struct ParseRecord {
    int result = 0;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> errors;  // "message @line:column"
    std::vector<int> paramStarts;     // the context's parameter start at each error
    int stopAfterErrors = -1;         // the error callback asks to stop at this many errors
};

struct TextSource {
    std::string text;
    std::size_t at = 0;
    int reads = 0;

    static int Read(void* context, char* buffer, int size)
    {
        auto* source = static_cast<TextSource*>(context);
        ++source->reads;
        std::size_t count = std::min(static_cast<std::size_t>(size), source->text.size() - source->at);
        std::memcpy(buffer, source->text.data() + source->at, count);
        source->at += count;
        return static_cast<int>(count);
    }
};

inline void RecordParam(void* context, const char* name, const char* value)
{
    static_cast<ParseRecord*>(context)->params.emplace_back(name, value);
}

inline int RecordError(const char* message, CFG_ParseContext* context)
{
    auto* record = static_cast<ParseRecord*>(context->updateContext);
    record->errors.push_back(std::string(message) + " @" + std::to_string(context->line) + ":" +
                             std::to_string(context->column));
    record->paramStarts.push_back(context->paramStart);
    return static_cast<int>(record->errors.size()) == record->stopAfterErrors ? 1 : 0;
}

inline ParseRecord ParseText(const std::string& text, bool raw = false, int stopAfterErrors = -1)
{
    TextSource source{text};
    ParseRecord record;
    record.stopAfterErrors = stopAfterErrors;
    record.result = CFG_parse(CFG_classTable(), &source, &TextSource::Read, &record, RecordParam, RecordError, raw);
    return record;
}
