// Opening web links with the desktop's handler: "xdg-open" started directly (no
// shell), the link as its one argument. Tests install a spawner that records the call.
#pragma once

#include <string>
#include <vector>

// Starts the program (looked up in PATH) with the arguments, without waiting for it; false when
// it cannot be started.
typedef bool (*QelSpawnFn)(const std::vector<std::string>& argv);

// A web link of http or https with no blanks or control characters is opened with xdg-open;
// anything else is refused (false), so a link can never add arguments or reach a shell.
bool QelOpenWebLink(const char* pUrl);
// Opens a local folder (an absolute path to an existing folder, no control characters) in the
// desktop's file browser; anything else is refused.
bool QelOpenFolder(const char* pPath);
// Replaces the spawner (null restores the real one).
void QelSetSpawnFn(QelSpawnFn pFn);
