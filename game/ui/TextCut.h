// Cutting texts to a size without splitting a character: UTF-8 texts are cut only in front of a
// character's first byte, so a cut text stays valid for the text system.
#pragma once

#include <cstddef>
#include <string>

// The length (at most nMaxBytes) of the longest start of the text that ends between characters.
size_t Utf8CutLength(const char* pText, size_t nMaxBytes);
// Copies the text cut that way into the buffer of nSize bytes, terminated; the copied length.
size_t CopyCutText(char* pBuffer, size_t nSize, const char* pText);
// The number of characters (code points) of the text.
int CountCharacters(const char* pText);
// The first n characters of the text.
std::string FirstCharacters(const char* pText, int n);
