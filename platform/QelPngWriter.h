// Writes 32-bit A8R8G8B8 pixels as a PNG file (screenshots of the renderer for
// tools and tests).
#pragma once

#include <cstdint>

// nPitchPixels is the distance between rows in pixels. The file is replaced
// atomically. False for bad sizes or when encoding or writing fails.
bool QelWritePng(const char* pPath, const uint32_t* pPixels, int nWidth, int nHeight, int nPitchPixels);
