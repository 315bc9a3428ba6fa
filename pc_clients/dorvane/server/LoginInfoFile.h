#pragma once
// The layout of loginInfo.ini: seven text lines, each ended by CR LF, an empty field written as
// a marker. Pure functions apart from the two file operations; any thread.
#include <array>
#include <string>
#include <vector>

inline constexpr const char* kLoginInfoFileName = "loginInfo.ini";
inline constexpr const char* kLoginInfoEmptyField = "%%###---NO_INFO_HERE---###%%";
inline constexpr std::size_t kLoginInfoLines = 7;

using LoginInfoLines = std::array<std::string, kLoginInfoLines>;

// The file's bytes: each line without the CR and LF bytes it may hold (the marker for a line
// that is then empty) followed by CR LF, so there are always seven lines.
std::string formatLoginInfoFile(const LoginInfoLines& lines);

// The lines as the file reader collects them: CR LF reads as LF; white space between lines
// (blank lines, leading blanks) is skipped; inside a line every byte but LF belongs to it.
std::vector<std::string> splitLoginInfoFile(const std::string& bytes);

// True when the field is text a person could have typed: well-formed UTF-8 without control
// characters. A damaged file's bytes are not, and must not reach the login dialog.
bool isLoginInfoText(const std::string& field);

enum class FileReadResult { kRead, kNotOpened, kReadError };

// The whole file as bytes.
FileReadResult readWholeFile(const std::string& path, std::string& bytes);

// Writes the bytes to a new file beside the path, readable by the user only (0600), and renames
// it over the path, so a failed write leaves the old file as it was. False on any failure.
bool replaceFilePrivately(const std::string& path, const std::string& bytes);
