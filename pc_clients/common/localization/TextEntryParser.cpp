/*
 * Parses the entry syntax one byte at a time with a state machine whose state carries across
 * pieces, so an entry split between two reads parses the same. Name and text go to the callback
 * when the next name, a comment line or Finish ends the entry.
 */
#include "pc_clients/common/localization/TextEntryParser.h"

#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n'; }

// Tab and carriage return are dropped, so CRLF files parse like LF ones.
bool reachesParser(unsigned char byte) { return (byte >= 0x20 && byte <= 0x7E) || byte == '\n'; }

}  // namespace

TextEntryParser::TextEntryParser(bool emptyTextAtColon, CommitFn commit)
    : emptyTextAtColon_(emptyTextAtColon), commit_(std::move(commit))
{
}

bool TextEntryParser::FeedPiece(const char* bytes, std::size_t count)
{
    bool anyReached = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (reachesParser(static_cast<unsigned char>(bytes[i]))) {
            Feed(bytes[i]);
            anyReached = true;
        }
    }
    // An empty read counts as success; a piece made only of bytes above 0x7E returns false.
    return count == 0 || anyReached;
}

void TextEntryParser::StartName(char c)
{
    name_.assign(1, c);
    state_ = State::Name;
}

void TextEntryParser::Commit()
{
    if (name_.empty() || text_.empty()) {
        return;
    }
    commit_(name_, text_);
    name_.clear();
    text_.clear();
}

void TextEntryParser::Feed(char c)
{
    switch (state_) {
    case State::BetweenEntries:
        if (c == '#') {
            state_ = State::Comment;
        } else if (!isBlank(c)) {
            text_.clear();
            StartName(c);
        }
        break;
    case State::Comment:
        if (c == '\n') {
            state_ = State::BetweenEntries;
        }
        break;
    case State::Name:
        if (c == ':') {
            if (emptyTextAtColon_) {
                text_.clear();
            }
            state_ = State::BeforeText;
        } else if (c != '\n') {
            name_.push_back(c);
        }
        break;
    case State::BeforeText:
        if (c == '"') {
            state_ = State::Text;
        }
        break;
    case State::Text:
        if (c == '"') {
            state_ = State::AfterText;
        } else if (c == '\n') {
            state_ = State::AfterLine;  // an unterminated text ends with its line
        } else {
            text_.push_back(c);
        }
        break;
    case State::AfterText:
        if (c == '\n') {
            state_ = State::AfterLine;
        }
        break;
    case State::AfterLine:
        // Example: Key: "ab" followed by a line + "cd" makes the text "abcd" before the commit.
        if (c == '+') {
            state_ = State::BeforeText;
        } else if (c == '#') {
            Commit();
            state_ = State::Comment;
        } else if (!isBlank(c)) {
            Commit();
            StartName(c);
        }
        break;
    }
}
