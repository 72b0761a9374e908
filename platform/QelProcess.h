// Programs a tool runs beside itself and waits for (the sharded soak): started directly, without
// a shell, with their arguments as given, their standard output going to a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the program (argv[0], looked up in PATH when it names no folder) with its standard
// output appended to sOutputFile (created when missing; the inherited output when empty).
// Gives a handle for QelWaitProcess, or 0 when the program or the file cannot be started.
int64_t QelStartProcess(const std::vector<std::string>& argv, const std::string& sOutputFile);
// Waits for a started program to end: its exit code, 128 plus the signal that ended it, or -1
// for a handle that is not one.
int QelWaitProcess(int64_t nHandle);
