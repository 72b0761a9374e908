// Disk file names as the program writes them ("DATA\Title.JPG") resolved on a case-sensitive
// file system: "\" becomes "/", and where the exact name is missing, a case-insensitive match
// in its folder is used (component by component).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The name with "\" turned into "/", and each missing component replaced by the first entry of
// its folder that matches it ignoring ASCII case. Components that match nothing stay as written
// (so a file can still be created under that name).
std::string QelResolveDiskName(const char* pName);

// fopen on a resolved name. Null for a null name.
FILE* QelFopen(const char* pName, const char* pMode);

// Whether a file or folder exists under the resolved name.
bool QelFileExists(const char* pName);
bool QelIsDirectory(const char* pName);

// The entries of a folder (no "." or ".."), sorted by byte order of their names.
// Folders carry a trailing "/" when bMarkFolders is set. Empty when the folder cannot be read.
std::vector<std::string> QelListDirectory(const char* pFolder, bool bMarkFolders = false);

// Creates a folder (and its parents) with the given permission bits; true when it exists after.
bool QelCreateDirectory(const char* pName, unsigned mode = 0700);

// Writes a whole file or nothing: the data goes to a temporary file beside it, which is flushed to
// disk and renamed over the target. False (and the old file untouched) on any failure.
bool QelWriteFileAtomic(const char* pName, const void* pData, size_t nSize);

// Reads a whole file into pOut (at most nMaxBytes). False when it cannot be read or is larger.
bool QelReadWholeFile(const char* pName, std::vector<unsigned char>& out, size_t nMaxBytes = 256u << 20);

// Creates a folder (and its parents) for the user alone (0700). A folder that exists already and
// belongs to the user loses any write permission of group and others. True when it exists after.
bool QelCreatePrivateDirectory(const char* pName);

// Copies a regular file to a name that does not exist yet, whole or not at all: an existing
// target is never replaced and the source is only read. The copy is the user's own (0600).
bool QelCopyFileNoReplace(const char* pSource, const char* pTarget);
