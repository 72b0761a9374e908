// Registry values of the current user, as text under a key path ("Software\Pymora\Vendaro").
#pragma once

#include <cstddef>

// Creates the key and sets the value; false on a null name or text or any failure.
bool WriteRegistryString(const char* pValueName, const char* pKeyPath, const char* pText);
// Copies the value (at most nSize - 1 characters and a terminator); false when it is absent.
bool ReadRegistryString(const char* pValueName, const char* pKeyPath, char* pBuffer, size_t nSize);
// The value as decimal text.
bool WriteRegistryInt(const char* pValueName, const char* pKeyPath, int nValue);
// The value read with atoi; the default when the value is absent.
int ReadRegistryInt(const char* pValueName, const char* pKeyPath, int nDefault);
