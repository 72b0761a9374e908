// The special folders the program asks for. The all-users application-data folder stands for
// the user's own data folder, $XDG_DATA_HOME (default ~/.local/share); the configuration folder
// (for the registry stand-in) is $XDG_CONFIG_HOME (default ~/.config). Tests point both elsewhere.
#pragma once

#include <string>

#define CSIDL_COMMON_APPDATA 0x23

// The folder with a trailing "/"; with bCreate it is made (for the user alone) when missing.
// False, and out empty, for an unknown folder id, no home folder, or a folder that cannot be made.
bool QelGetSpecialFolderPath(int nFolder, bool bCreate, std::string& out);

// The configuration folder with a trailing "/"; empty without a home folder.
std::string QelGetConfigHome();

// Replaces the data and configuration folders (trailing "/" added); empty texts restore the
// real ones.
void QelSetUserFolderRoots(const std::string& dataHome, const std::string& configHome);
