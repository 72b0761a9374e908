// The clipboard's text (UTF-8), through SDL. Tests switch to an in-memory clipboard so that
// nothing reaches the desktop's.
#pragma once

#include <string>

// False when there is no clipboard or it holds no text.
bool QelGetClipboardText(std::string& out);
// Replaces the clipboard's content with the text; false when the clipboard refuses it.
bool QelSetClipboardText(const char* pText);
// With bFake every call works on a clipboard in memory (emptied when switched on).
void QelUseFakeClipboard(bool bFake);
