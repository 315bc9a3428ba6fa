#pragma once
#include <string>

namespace platform {

// The user's folders after the XDG base-directory and user-dirs rules. Each returns false when
// the folder cannot be told (no home folder known). None of them creates anything.
// Any thread: they only read the environment and files, which the program never changes.

// The user's home folder: $HOME, or the password database's entry for the user.
bool HomeDir(std::string& out);

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. Stands in for the local
// application-data folder.
bool DataHomeDir(std::string& out);

// XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Documents.
// Stands in for My Documents.
bool DocumentsDir(std::string& out);

// $XDG_RUNTIME_DIR when it is an absolute path naming a folder; false otherwise.
bool RuntimeDir(std::string& out);

}  // namespace platform
