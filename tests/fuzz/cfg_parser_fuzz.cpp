// Any bytes as configuration text, in both modes: the parser must hand over or refuse without
// a fault, and keep going after errors.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc_clients/common/cfg/cfgParser.h"

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int ReadInput(void* context, char* buffer, int size)
{
    auto* input = static_cast<Input*>(context);
    std::size_t count = input->size - input->at;
    if (count > static_cast<std::size_t>(size))
        count = static_cast<std::size_t>(size);
    std::memcpy(buffer, input->data + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

void Ignore(void*, const char* name, const char* value)
{
    // Names and values must be proper C strings.
    volatile std::size_t length = std::strlen(name) + std::strlen(value);
    (void)length;
}

int GoOn(const char*, CFG_ParseContext* context)
{
    return context->offset < 0 || context->offset >= context->bytesRead ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int raw = 0; raw < 2; ++raw) {
        Input input{data, size, 0};
        CFG_parse(CFG_classTable(), &input, ReadInput, nullptr, Ignore, GoOn, raw);
    }
    return 0;
}
