/*
 * Builds the journal texts of the commander's reports and gives FakeParam and JournalCallback
 * their out-of-line bodies. Both the fake objects' operations and the callback's reports go as
 * strings into one shared journal, in the order they happen.
 */
#include "tests/calls/CmdrTestObjects.h"

#include <cstdio>
#include <utility>

std::string RmText(std::int8_t ownerKind, std::uint32_t id)
{
    return "rm " + std::to_string(ownerKind) + "/" + std::to_string(id);
}

std::string AddText(std::int8_t ownerKind, std::uint32_t id)
{
    return "add " + std::to_string(ownerKind) + "/" + std::to_string(id);
}

std::string MaskText(std::uint32_t mask)
{
    char text[32];
    // The mask is printed in hexadecimal without padding, so a mask of 2048 is written as "mask
    // 0x800"; 32 bytes hold the prefix and any 32-bit value.
    std::snprintf(text, sizeof text, "mask 0x%x", mask);
    return text;
}

FakeParam::FakeParam(std::string name, Journal& journal, std::uint32_t allowed, std::string dialNumber)
    : name_(std::move(name)), journal_(journal), allowed_(allowed), dialNumber_(std::move(dialNumber))
{
}

bool FakeParam::GetDialNumber(std::string& number) const
{
    // An empty number means the object has none: the call returns false and leaves the caller's
    // string as it was.
    if (dialNumber_.empty()) {
        return false;
    }
    number = dialNumber_;
    return true;
}

bool FakeParam::Ran(const std::string& operation)
{
    journal_.push_back(operation + " " + name_);
    // The result is true unless a test has called SetResult.
    return result_;
}

bool FakeParam::Ran(const std::string& operation, CommandParam& argument)
{
    // The cast gives null when the argument is not a FakeParam, and the journal then shows "?" in
    // place of the argument's name.
    const auto* fake = dynamic_cast<FakeParam*>(&argument);
    journal_.push_back(operation + " " + name_ + " " + (fake != nullptr ? fake->Name() : "?"));
    return result_;
}

void JournalCallback::CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id)
{
    journal_.push_back(RmText(ownerKind, id));
}

void JournalCallback::CmdrAddCmdParam(std::int8_t ownerKind, std::uint32_t id)
{
    journal_.push_back(AddText(ownerKind, id));
}

void JournalCallback::UpdatedValidCmds(std::uint32_t mask) { journal_.push_back(MaskText(mask)); }

void JournalCallback::CmdrDeletedXfrCmd() { journal_.push_back(kXfrDeletedText); }

void JournalCallback::UpdatedDialNumber(const std::string& dialNumber) { journal_.push_back(DialText(dialNumber)); }

void JournalCallback::ClearedDialNumber() { journal_.push_back(kClearDialText); }
