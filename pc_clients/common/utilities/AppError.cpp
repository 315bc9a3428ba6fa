/*
 * Implements the error's message storage and the one-line full text.
 */
#include "pc_clients/common/utilities/AppError.h"

namespace {
const char* const kNoDetails = "no specific error details";
}

AppError::AppError(const char* message, int id, const char* sourceFile, int line)
    : id_(id), sourceFile_(sourceFile != nullptr ? sourceFile : ""), line_(line)
{
    SetMessage(message);
}

AppError* AppError::Clone() const { return new AppError(*this); }

const std::string& AppError::GetMessage() const { return message_; }

void AppError::SetMessage(const char* message)
{
    // Null and empty messages both become the no-details text, so GetMessage never returns an
    // empty string.
    message_ = (message != nullptr && message[0] != '\0') ? message : kNoDetails;
}

void AppError::GetFullText(std::string& out) const
{
    try {
        out = "[";
        out += "ID: " + std::to_string(id_) + ", ";
        out += "Source: " + std::string(sourceFile_) + ":" + std::to_string(line_) + "] ";
        out += GetMessage();
    } catch (...) {
        // Out of memory: the text built so far is what the caller gets.
    }
}
