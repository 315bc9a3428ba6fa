#pragma once
// The entry syntax shared by current.lang and current.subst:
//
//   # a comment line
//   Key: "text"
//       + "continued text"
//
// A name runs from its first byte to the first ":"; anything outside the double quotes is
// ignored; a "+" line appends its quoted text; a "#" line or the next name ends an entry.
// Only printable ASCII and the line feed reach the parser; every other byte is dropped.
// One parser per file; used by one thread.
#include <cstddef>
#include <functional>
#include <string>

class TextEntryParser {
public:
    // Receives each finished entry whose name and raw text are both non-empty.
    using CommitFn = std::function<void(const std::string& name, const std::string& rawText)>;

    // The language file empties the text at the colon; the substitution file does not.
    TextEntryParser(bool emptyTextAtColon, CommitFn commit);

    // Feeds one piece of the file. False when the piece had bytes and none reached the parser.
    bool FeedPiece(const char* bytes, std::size_t count);
    // At the end of the file: commits the entry in progress.
    void Finish() { Commit(); }

private:
    enum class State { BetweenEntries, Comment, Name, BeforeText, Text, AfterText, AfterLine };

    void Feed(char c);
    void StartName(char c);
    void Commit();

    bool emptyTextAtColon_;
    CommitFn commit_;
    State state_ = State::BetweenEntries;
    std::string name_;
    std::string text_;
};
