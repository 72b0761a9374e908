// Facts about the machine and the user that the game asks for: the machine's total physical
// memory and the login name. Tests can replace either answer.
#pragma once

#include <cstdint>
#include <string>

// Total physical memory in bytes; 0 when it cannot be had.
uint64_t QelGetTotalPhysicalMemory();
// The login name of the user running the program; false (and out empty) when it cannot be had.
bool QelGetUserName(std::string& out);

// Test answers: a memory size (0 restores the real one) and a login name source (null restores
// the real one; a source that returns false stands for a name that cannot be read).
typedef bool (*QelUserNameFn)(std::string& out);
void QelSetTotalPhysicalMemory(uint64_t nBytes);
void QelSetUserNameFn(QelUserNameFn pFn);
