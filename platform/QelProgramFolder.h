// The folder of the running executable, with a trailing "/". Bare info-file and archive names
// are looked up there. Tests may point it elsewhere.
#pragma once

#include <string>

const std::string& QelGetProgramFolder();
// The executable's file name without its folder or extension ("vendaro").
const std::string& QelGetProgramName();
// Overrides the folder (a trailing "/" is added when missing); an empty text restores the real one.
void QelSetProgramFolder(const std::string& folder);
