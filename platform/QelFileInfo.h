// Size and last-write time of a file on disk (what an archive read from a folder records per item).
#pragma once

#include <cstdint>

// True for a regular file (or folder) that can be queried; its size in bytes and its last-write
// time in seconds since 1970-01-01 UTC, cut to 32 bits. Either out pointer may be null.
bool QelGetFileInfo(const char* pName, uint64_t* pSize, uint32_t* pWriteTime);

// The identity of a file or folder on disk (device and inode): the same for every name that
// leads to it, links included. False when it cannot be queried.
bool QelGetFileId(const char* pName, uint64_t* pDevice, uint64_t* pInode);
