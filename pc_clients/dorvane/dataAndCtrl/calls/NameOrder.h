#pragma once
#include <string>

// How every list of the program orders names and numbers as texts. Pure; any thread.

// Both texts with ASCII letters in upper case, compared as unsigned bytes, whatever the locale;
// a text that begins the other comes first. Negative, zero or positive as a comes before, with or
// after b.
int CompareIgnoringCase(const std::string& a, const std::string& b);
// Byte by byte, case-sensitively, a text that begins the other first.
int CompareBytes(const std::string& a, const std::string& b);
