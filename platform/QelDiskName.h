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
// fopen for appending to a file of the user alone: a file it creates is readable by the user only.
FILE* QelFopenPrivateAppend(const char* pName);

// Whether a file or folder exists under the resolved name.
bool QelFileExists(const char* pName);
bool QelIsDirectory(const char* pName);

// The entries of a folder (no "." or ".."), sorted by byte order of their names.
// Folders carry a trailing "/" when bMarkFolders is set. Empty when the folder cannot be read.
std::vector<std::string> QelListDirectory(const char* pFolder, bool bMarkFolders = false);

// Creates a folder (and its parents) with the given permission bits; true when it exists after.
bool QelCreateDirectory(const char* pName, unsigned mode = 0700);

// Who may read a file written: the user alone (options, registry, saves, logs: 0600), or anyone
// the umask lets (what the tools write for the build: usually 0644).
enum class QelFileAccess { Private, Shared };

// Writes a whole file or nothing: the data goes to a new temporary file of a unique name beside
// it (created exclusively, never through a link), which is flushed to disk and renamed over the
// target; then the folder is flushed. False (and the old file untouched) on any failure.
bool QelWriteFileAtomic(const char* pName, const void* pData, size_t nSize,
                        QelFileAccess access = QelFileAccess::Private);

// Deletes a file under the resolved name; true when it was deleted. Folders are not deleted.
bool QelDeleteFile(const char* pName);

// Reads a whole file into pOut (at most nMaxBytes). False when it cannot be read or is larger.
bool QelReadWholeFile(const char* pName, std::vector<unsigned char>& out, size_t nMaxBytes = 256u << 20);

// Creates a folder (and its parents) for the user alone (0700). A folder that exists already and
// belongs to the user loses any write permission of group and others. True when it exists after.
bool QelCreatePrivateDirectory(const char* pName);

// Copies a regular file to a name that does not exist yet, whole or not at all: an existing
// target is never replaced and the source is only read. The copy is the user's own (0600).
bool QelCopyFileNoReplace(const char* pSource, const char* pTarget);
