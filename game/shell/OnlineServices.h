// The game's online services: the server poster and the tell-a-friend manager that start-up
// starts and shut-down stops, the e-mail capture post, the tell-a-friend form, and the About box
// next to them. Form values go out URL-encoded; addresses and names never reach the log.
#pragma once

#include <cstddef>
#include <string>

class CQelServerPost;
class CQelTellAFriendMgr;

extern CQelServerPost g_ServerPost;
extern CQelTellAFriendMgr g_TellAFriendMgr;

// The tell-a-friend form (kept between openings of the dialog) and the two flags the title
// screen may read when the dialog has closed.
constexpr int kTellFriendFieldMax = 99;
struct STellFriendForm {
  char szName[kTellFriendFieldMax + 1] = {};
  char szAddress[kTellFriendFieldMax + 1] = {};
  char szFriends[4][kTellFriendFieldMax + 1] = {};
  bool bRequestStarted = false;
  bool bInputError = false;
};
extern STellFriendForm g_TellFriendForm;

// Start-up: the poster gets the scrambler's key and, when logging is on, the log, and starts.
bool StartServerPost(bool bLogging);
void StopTellAFriend();
void StopServerPost();

// Command 42086: opens the e-mail capture dialog (state 58) when the build asks for e-mail
// capture, and records that it was shown.
void ShowEmailCaptureDialog();
// Command 42085: posts the stored address unless it was posted already or none is stored.
// False when nothing was queued.
bool PostEmailCapture();
// The body of the e-mail post: the build's post string with its first "%s" replaced by the
// URL-encoded address (any other "%" left as it is). Empty when it would pass nLimit bytes.
std::string MakeEmailPostBody(const char* pFormat, const char* pAddress, size_t nLimit);

// Submits the form: checks it (a name, the sender's address and at least one friend's address,
// every address given passing IsValidEmail; else the input-error flag), starts the manager on
// first use and queues the request.
bool SubmitTellFriendForm(STellFriendForm* pForm);

// Command 40007: the About box, "MSG_ABOUT" with the version filled in.
void ShowAboutDialog();
// The About text: "MSG_ABOUT" with the version (as "%s" or as the variable {$version}).
std::string MakeAboutText(const char* pVersion);

struct CDialogParams;
// A label of the online dialogs: the text of a text id, drawn in the pane's rectangle (centred,
// clipped) in the dialogs' first text style.
bool AddDialogLabel(CDialogParams* pParams, const char* pTextId, int nLeft, int nTop, int nRight, int nBottom);
