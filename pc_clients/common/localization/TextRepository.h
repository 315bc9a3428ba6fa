#pragma once
#include <map>
#include <string>

// The display texts by key. Filled by the translator's thread only; read-only once handed over.
struct TextRepository {
    bool valid = false;
    std::map<std::string, std::string> texts;
};
