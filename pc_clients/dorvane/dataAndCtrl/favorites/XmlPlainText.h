#pragma once
#include <string>

// The texts of favorites.xml are plain text in UTF-8, the program's own 8-bit text. What cannot be
// written into an XML 1.0 document (bytes that are not UTF-8, control characters, code points XML
// excludes) is replaced by "?", both on the way into the document and on the way out, so that every
// file the program writes is well-formed and every text it reads back is the text it wrote. Any
// thread.

// The text with every byte or character that XML cannot hold replaced by "?", and its line ends
// (CR LF, CR) made LF as an XML reader makes them.
std::string PlainXmlText(const std::string& text);

// True when the text is a well-formed XML 1.0 name (UTF-8).
bool IsXmlName(const char* name);
