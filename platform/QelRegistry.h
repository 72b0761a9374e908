// The current user's registry values: a profile file "registry.ini" in the configuration folder
// below "Pymora/Vendaro/", one section per key path (as written, "Software\Pymora\Vendaro"),
// one key per value. Key paths and value names compare ignoring ASCII case; every value is text.
#pragma once

#include <string>

// The registry file's full name; empty without a configuration folder.
std::string QelGetRegistryFile();

// False when the key or value does not exist (or the file cannot be read).
bool QelReadRegistryString(const char* pKeyPath, const char* pValueName, std::string& out);
// Creates the key as needed and sets the value; the file is written whole or not at all. False
// for a null or empty path or name, a text with a line break, or a file that cannot be written.
bool QelWriteRegistryString(const char* pKeyPath, const char* pValueName, const char* pText);
