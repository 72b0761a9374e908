/*
 * Sends the player's e-mail address and tell-a-friend requests to servers, and builds the about
 * text and dialog labels. StartServerPost sets up the post object and publishes both global
 * managers through pointers; PostEmailCapture then queues its post on that object. The
 * tell-a-friend manager is initialised later, by the first form that passes its checks. Text built
 * from a format goes through FillFirstString, which never treats the format as a printf string.
 */
#include "game/shell/OnlineServices.h"

#include <cstring>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/StateMgr.h"
#include "online/QelFormText.h"
#include "online/QelServerPost.h"
#include "online/QelTellAFriend.h"
#include "online/QelTellAFriendMgr.h"
#include "platform/QelCursor.h"

CQelServerPost g_ServerPost;
CQelTellAFriendMgr g_TellAFriendMgr;
STellFriendForm g_TellFriendForm;

namespace {

// Limit for the finished post body; MakeEmailPostBody needs the text to be shorter than this,
// which leaves room for a terminator.
const size_t kEmailBodySize = 1024;
const char kGameId[] = "vendaro";

// The e-mail post without the redundant setting: one attempt to the fixed host, any reply; with
// it: three attempts to rotating hosts under the server's domain, scrambled, replies checked.
struct SEmailPost {
  int nFlags, nTimeOut, nAttempts, nInterval;
};
// The values follow the struct's order: flags, time-out, attempts, interval.
const SEmailPost kSinglePost = {15, 60, 1, 60};
const SEmailPost kRedundantPost = {0, 180, 3, 60};

// The format's first "%s" replaced by the value, literally; every other "%" stays as it is, so
// a text with other conversions cannot read arguments that are not there.
std::string FillFirstString(const char* pFormat, const std::string& sValue) {
  std::string s = pFormat ? pFormat : "";
  const size_t at = s.find("%s");
  // Replaces just the two characters found. The inserted value is not searched again, so a "%s"
  // inside it stays as text.
  if (at != std::string::npos) s.replace(at, 2, sValue);
  return s;
}

bool HasAt(const char* p) { return p && std::strchr(p, '@'); }

}  // namespace

// A refused scramble key is logged but does not stop the start. The global pointers are set before
// Init runs, so they are set even when this returns false.
bool StartServerPost(bool bLogging) {
  g_ServerPost.SetLog(bLogging ? &g_Log : nullptr);
  if (!g_ServerPost.SetScrambleKey(g_GameMgr.m_Build.sScrambleKey.c_str()))
    g_Log.Printf("No scramble key is set: scrambled posts are refused\n");
  g_pServerPost = &g_ServerPost;
  g_pTellAFriendMgr = &g_TellAFriendMgr;
  return g_ServerPost.Init();
}

void StopTellAFriend() { g_TellAFriendMgr.Term(); }

void StopServerPost() { g_ServerPost.Term(); }

void ShowEmailCaptureDialog() {
  if (!g_GameMgr.m_Build.bDoEmailCapture) return;
  OpenDialog(STATE_DIALOGS_EMAILCAPTURE, true, 512, 350);
  // Records that the dialog was asked for, whether or not the player then enters an address.
  g_GameMgr.m_Options.bDidEmailDlg = true;
}

// The address is form-encoded before it goes in, so its characters cannot be taken for the form's
// own separators. A body that reaches the limit is dropped, not cut: with 1024, a text of 1023
// characters is returned and one of 1024 gives an empty string.
std::string MakeEmailPostBody(const char* pFormat, const char* pAddress, size_t nLimit) {
  std::string s = FillFirstString(pFormat, QelFormEncode(pAddress));
  return s.size() < nLimit ? s : std::string();
}

// True means that the post was queued, not that it arrived. bEmailPosted is read here but not
// changed.
bool PostEmailCapture() {
  const SGameOptions& o = g_GameMgr.m_Options;
  const SBuildParams& b = g_GameMgr.m_Build;
  if (o.bEmailPosted || !o.szEmail[0]) return false;
  // The options file may hold anything: only an address that passes the check is sent.
  if (!IsValidEmail(o.szEmail)) {
    g_Log.Printf("PostEmailCapture: the stored address is not a valid address; nothing sent\n");
    return false;
  }
  const std::string sBody = MakeEmailPostBody(b.sEmailPostString.c_str(), o.szEmail, kEmailBodySize);
  if (sBody.empty()) {
    g_Log.Printf("PostEmailCapture: the post string is empty or too long; nothing sent\n");
    return false;
  }
  const SEmailPost& p = b.bRedundantEmailPost ? kRedundantPost : kSinglePost;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const bool bQueued = g_ServerPost.PostString(b.sEmailServer.c_str(), b.sEmailFile.c_str(), sBody.c_str(), p.nFlags,
                                               nullptr, 0, nullptr, 0, p.nTimeOut, p.nAttempts, p.nInterval, nullptr);
  // The arrow comes back before the result is looked at, so a failed post does not leave the wait
  // cursor showing.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!bQueued) g_Log.Printf("PostEmailCapture: the post could not be queued\n");
  return bQueued;
}

bool SubmitTellFriendForm(STellFriendForm* pForm) {
  pForm->bInputError = false;
  pForm->bRequestStarted = false;
  // The addresses given are checked by the shared test; empty friend fields go out empty.
  bool bFriend = false, bBadFriend = false;
  for (const char* pFriend : pForm->szFriends) {
    if (!pFriend[0]) continue;
    if (HasAt(pFriend) && IsValidEmail(pFriend))
      bFriend = true;
    else
      bBadFriend = true;
  }
  if (!bFriend || bBadFriend || !pForm->szName[0] || !HasAt(pForm->szAddress) || !IsValidEmail(pForm->szAddress)) {
    pForm->bInputError = true;
    return false;
  }
  const SBuildParams& b = g_GameMgr.m_Build;
  // Done once, on the first valid form; later forms reuse the running manager. The key is set
  // before Init, and an empty server name is passed as null.
  if (!g_TellAFriendMgr.IsInitialised()) {
    g_TellAFriendMgr.SetScrambleKey(b.sScrambleKey.c_str());
    g_TellAFriendMgr.Init(b.sTellFriendServer.empty() ? nullptr : b.sTellFriendServer.c_str(), nullptr, 180, 3, 10,
                          g_Log.IsOpen() ? &g_Log : nullptr);
  }
  // A failure here returns false with bInputError still false, which lets the caller tell it from
  // a badly filled form.
  CQelTellAFriend* pRequest = g_TellAFriendMgr.Create();
  if (!pRequest) return false;
  const std::string sLanguage = g_Info.GetString("language", nullptr, nullptr, "default", "english");
  pRequest->SetGameInfo(kGameId, b.sVersion.c_str(), g_GameMgr.m_Options.szAppGuid, sLanguage.c_str(),
                        g_GameMgr.GetRegion().c_str());
  pRequest->SetSender(pForm->szAddress, pForm->szName);
  for (const char* pFriend : pForm->szFriends) pRequest->AddFriend(pFriend);
  pForm->bRequestStarted = pRequest->StartComm();
  return pForm->bRequestStarted;
}

// The version can enter the text in two ways: through a "%s", as "Version %s" with "1.2" gives
// "Version 1.2", or through the named variable "version". The "%s" result is made first and copied
// back when the named formatting fails, so nothing the failed call left in the buffer is returned.
std::string MakeAboutText(const char* pVersion) {
  char sFormat[251];
  GetLocalizedText("MSG_ABOUT", sFormat, sizeof sFormat, "");
  const std::string sPrintf = FillFirstString(sFormat, pVersion ? pVersion : "");
  char sText[512];
  SafeStrNCpy(sText, sPrintf.c_str(), sizeof sText);
  CQelNamedVars vars;
  CQelString sVersion(pVersion ? pVersion : "");
  vars.AddString("version", &sVersion);
  // The text found is formatted with its variables; without one, the printf-style result stands.
  if (!sFormat[0] || !FormatLocalizedTextFrom(sFormat, &vars, sText, int32_t(sizeof sText), g_pStringFormatter))
    SafeStrNCpy(sText, sPrintf.c_str(), sizeof sText);
  return sText;
}

void ShowAboutDialog() {
  const std::string sText = MakeAboutText(g_GameMgr.m_Build.sVersion.c_str());
  OpenGenericDialogWithImage("GAME_DIALOGS_HEADERS_LOGO", 1, sText.c_str(), CMD_DIALOG_CLOSED, 0, DLGBTN_OK, 0, 0, 0,
                             true);
}

// Returns false and changes nothing when the parameters are null or the item table is full. The
// last four arguments are the edges of the rectangle, not a width and height.
bool AddDialogLabel(CDialogParams* pParams, const char* pTextId, int nLeft, int nTop, int nRight, int nBottom) {
  if (!pParams || pParams->nTextItemCount >= kDialogMaxTextItems) return false;
  CDialogTextItem& item = pParams->TextItems[pParams->nTextItemCount++];
  // Clears the slot first, so that fields not set below are zero and nothing from an earlier use
  // remains.
  std::memset(&item, 0, sizeof item);
  SafeStrNCpy(item.sTextId, pTextId, sizeof item.sTextId);
  item.Rect = RECT{nLeft, nTop, nRight, nBottom};
  item.nStylePreset = 1;
  item.nFlags = 0x800;
  return true;
}
