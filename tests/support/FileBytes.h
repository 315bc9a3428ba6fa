#pragma once
// Byte-exact file helpers of the tests. Test thread only.
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& path);
