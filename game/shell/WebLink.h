// Web links: a link to open becomes the pending link, which the launcher opens in the browser
// (only http and https links; see LaunchUrl). When it cannot be opened the player is told.
#pragma once

// Nothing for a null or empty link; otherwise it becomes the pending link (at most 255
// characters) and is launched.
void OpenWebLink(const char* pUrl);
// Code 42032 opens the pending link; any other code only waits 100 ms.
void LaunchWebLink(int nCode);
const char* GetPendingWebLink();
// Answer 42032 or 53106 (yes) to the question whether to open the pending link: opens it and
// marks it opened; the player is told when it cannot be opened. Nothing without a link.
void OpenWebLinkIfConfirmed(int nAnswer);
bool WasWebLinkOpened();
