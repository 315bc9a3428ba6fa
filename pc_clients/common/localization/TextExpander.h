#pragma once
// Expansion of a raw text at commit: %%NAME%% is replaced by the substitution's value (nothing
// when undefined), \t \n \\ give a tab, a line feed and a backslash, any other escaped character
// vanishes with its backslash, and a single "%" before anything else stays. Pure; any thread.
#include <map>
#include <string>

using SubstitutionMap = std::map<std::string, std::string>;

std::string ExpandText(const std::string& raw, const SubstitutionMap& substitutions);
