/*
 * Writes and reads winHStore.dat through winHandleStorePath. storeWinHandle truncates the file and
 * writes the handle's low four bytes little-endian, followed by the raw token. getStoredWindow
 * reads them back in the same order: it rebuilds the handle and takes whatever follows, if it is
 * valid, as the token. Failures are only logged, never thrown.
 */
#include "pc_clients/dorvane/presentation/app/WinHandleStore.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/FileUtils.h"

namespace {

constexpr const char* kLogSource = "Main";
// The upper bound on an accepted token; NewInstanceToken gives 16 digits.
constexpr std::size_t kMaxTokenLength = 64;

}  // namespace

std::string winHandleStorePath()
{
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    return folder + "/" + kWinHandleStoreFile;
}

void storeWinHandle(platform::WindowHandle handle, const std::string& token)
{
    const std::string path = winHandleStorePath();
    // The path always contains a '/', so this is the file's folder.
    makeDirPath(path.substr(0, path.rfind('/')));
    // Truncation leaves no tail of a longer token written by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        AppLogger().Error(kLogSource, "storeWinHandle() unable to open file for writing\n");
        return;
    }
    // For example, handle 0x0A0B0C0D is stored as 0D 0C 0B 0A.
    const std::array<char, 4> bytes = {static_cast<char>(handle & 0xFF), static_cast<char>((handle >> 8) & 0xFF),
                                       static_cast<char>((handle >> 16) & 0xFF),
                                       static_cast<char>((handle >> 24) & 0xFF)};
    // The chained calls share one stream state, so a failure in any of them reaches this test.
    if (!out.write(bytes.data(), bytes.size()).write(token.data(), static_cast<std::streamsize>(token.size())).flush())
        AppLogger().Error(kLogSource, "storeWinHandle() unable to write file\n");
}

StoredWindow getStoredWindow()
{
    std::ifstream in(winHandleStorePath(), std::ios::binary);
    if (!in) {
        AppLogger().Warn(kLogSource, "getStoredWinHandle() unable to open file for reading\n");
        return {};
    }
    std::array<unsigned char, 4> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        AppLogger().Error(kLogSource, "getStoredWinHandle() unable to read file\n");
        return {};
    }
    StoredWindow stored;
    stored.handle = static_cast<platform::WindowHandle>(bytes[0]) | static_cast<platform::WindowHandle>(bytes[1]) << 8 |
                    static_cast<platform::WindowHandle>(bytes[2]) << 16 |
                    static_cast<platform::WindowHandle>(bytes[3]) << 24;
    // The token is ours: hexadecimal digits, never more than a line's worth; anything else names
    // no channel.
    std::string token(kMaxTokenLength + 1, '\0');
    // Reads one byte past the limit so that an oversized token can be detected; a short read still
    // records its count in gcount.
    in.read(token.data(), static_cast<std::streamsize>(token.size()));
    token.resize(static_cast<std::size_t>(in.gcount()));
    // Uppercase digits are rejected, and an empty token passes.
    if (token.size() > kMaxTokenLength || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        AppLogger().Error(kLogSource, "getStoredWinHandle() the stored channel token is not valid\n");
        token.clear();
    }
    // The handle is kept even when the token was cleared.
    stored.token = token;
    return stored;
}
