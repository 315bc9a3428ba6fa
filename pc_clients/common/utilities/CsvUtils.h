#pragma once
// The comma-separated line format of the call-history file. A field holding a double quote or a
// comma is quoted with inner quotes doubled. There is no escape for line ends: callers must not
// store fields that hold one. Reentrant; any thread.
#include <string>
#include <vector>

// Empties out, then fills it with the line's fields. An empty line has no fields; a line that
// ends with "," ends with an empty field; an unterminated quote takes the rest of the line.
void csvSplitLine(const std::string& line, std::vector<std::string>& out);
// Appends the fields to out (which is not emptied first), comma-separated.
void csvJoinLine(const std::vector<std::string>& fields, std::string& out);
