/*
 * Makes and removes each test's private temporary folder, and reads or writes whole files as raw
 * bytes.
 */
#include "tests/support/ScopedTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScopedTempFolder::ScopedTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset or relative TMPDIR falls back to /tmp; mkdtemp overwrites the X's inside the string
    // itself.
    path_ = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/dorvane-test-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
}

ScopedTempFolder::~ScopedTempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
