/*
 * Routes mouse input and per-frame updates to an ordered, fixed-size list of control pointers. A
 * button-down picks the first control under the point and records it as pressed; the release is
 * passed on only if the hit test still finds that control. The pressed, hover and under-mouse
 * pointers own nothing, so removal clears them before an owned control is deleted. Call Init
 * before Add, since Init empties the list and sets the window that added controls inherit.
 */
#include "gui/QelGuiCtrlMgr.h"

#include "platform/QelKeys.h"
#include "engine/core/QelLog.h"
#include "platform/QelWindow.h"

int CQelGuiCtrlMgr::s_nPrimaryKey = VK_LBUTTON;
int CQelGuiCtrlMgr::s_nSecondaryKey = VK_RBUTTON;

void CQelGuiCtrlMgr::SetButtonsSwapped(bool bSwapped) {
  // GetAsyncKeyState reports physical buttons, so with swapped buttons Update has to poll the
  // right one as primary.
  s_nPrimaryKey = bSwapped ? VK_RBUTTON : VK_LBUTTON;
  s_nSecondaryKey = bSwapped ? VK_LBUTTON : VK_RBUTTON;
}

// Forgets the controls without deleting them; RemoveAll is the call that honours ownership.
void CQelGuiCtrlMgr::Reset() {
  m_hOwnerWnd = nullptr;
  m_nCount = 0;
  for (CQelGuiCtrl*& p : m_pCtrls) p = nullptr;
  m_pPressed = nullptr;
  m_pHover = nullptr;
  m_pUnderMouse = nullptr;
  m_nIter = 0;
  m_pOwner = nullptr;
  m_nStuckUpdates = 0;
}

bool CQelGuiCtrlMgr::Init(HWND hOwnerWnd, void* pOwner) {
  // Has to come first, because RemoveAll ends in Reset, which clears the window and owner set
  // below.
  RemoveAll();
  m_hOwnerWnd = hOwnerWnd;
  m_pOwner = pOwner;
  SetButtonsSwapped(GetSystemMetrics(SM_SWAPBUTTON) != 0);
  return true;
}

int CQelGuiCtrlMgr::IndexOf(const CQelGuiCtrl* pCtrl) const {
  if (!pCtrl) return -1;
  for (int i = 0; i < m_nCount; ++i) {
    if (m_pCtrls[i] == pCtrl) return i;
  }
  return -1;
}

bool CQelGuiCtrlMgr::Add(CQelGuiCtrl* pCtrl, bool bOwned) {
  if (!pCtrl) {
    g_Log.Printf("CQelGuiCtrlMgr::Add failed because the control is null!\n");
    return false;
  }
  if (m_nCount >= kMaxCtrls) {
    g_Log.Printf("CQelGuiCtrlMgr::Add failed because %d controls are held (id %d)!\n", kMaxCtrls, pCtrl->m_nId);
    return false;
  }
  if (pCtrl->m_nId == -1) {
    g_Log.Printf("CQelGuiCtrlMgr::Add failed because the control has no id!\n");
    return false;
  }
  // A control held twice would be deleted twice.
  if (Holds(pCtrl)) {
    g_Log.Printf("CQelGuiCtrlMgr::Add failed because control %d is already held!\n", pCtrl->m_nId);
    return false;
  }
  // Set only after every check has passed: this flag alone decides deletion, so a refused control
  // stays with the caller.
  if (bOwned) pCtrl->m_nFlags |= GUICTRL_OWNED;
  // A window the control already has is kept.
  if (!pCtrl->m_hOwnerWnd) pCtrl->SetOwnerWnd(m_hOwnerWnd);
  m_pCtrls[m_nCount++] = pCtrl;
  return true;
}

bool CQelGuiCtrlMgr::Remove(CQelGuiCtrl* pCtrl) {
  int nIndex = IndexOf(pCtrl);
  if (nIndex < 0) return false;
  // A press in progress ends without a command (a dragging slider frees the cursor).
  if (m_pPressed == pCtrl) SetPressedCtrl(nullptr);
  if (m_pPressed == pCtrl) m_pPressed = nullptr;
  if (m_pHover == pCtrl) m_pHover = nullptr;
  if (m_pUnderMouse == pCtrl) m_pUnderMouse = nullptr;
  // Closing the gap keeps insertion order, on which HitTest relies when controls overlap.
  for (int i = nIndex; i + 1 < m_nCount; ++i) m_pCtrls[i] = m_pCtrls[i + 1];
  m_pCtrls[--m_nCount] = nullptr;
  // The iteration goes on with the control after the removed one.
  if (m_nIter > nIndex) --m_nIter;
  // Deletion comes last, when neither the list nor the tracking pointers refer to the control.
  if (pCtrl->m_nFlags & GUICTRL_OWNED) delete pCtrl;
  return true;
}

bool CQelGuiCtrlMgr::RemoveById(int nId) {
  CQelGuiCtrl* pCtrl = FindById(nId);
  if (!pCtrl) {
    g_Log.Printf("CQelGuiCtrlMgr::RemoveById failed because no control has id %d!\n", nId);
    return false;
  }
  return Remove(pCtrl);
}

void CQelGuiCtrlMgr::RemoveAll() {
  SetPressedCtrl(nullptr);
  CQelGuiCtrl* pCtrls[kMaxCtrls];
  int nCount = m_nCount;
  for (int i = 0; i < nCount; ++i) pCtrls[i] = m_pCtrls[i];
  // The list is emptied before the deletes, so a destructor that calls back into the container
  // finds no half-deleted entries.
  Reset();
  for (int i = 0; i < nCount; ++i) {
    if (pCtrls[i]->m_nFlags & GUICTRL_OWNED) delete pCtrls[i];
  }
}

CQelGuiCtrl* CQelGuiCtrlMgr::FindById(int nId) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_pCtrls[i]->m_nId == nId) return m_pCtrls[i];
  }
  return nullptr;
}

CQelGuiCtrl* CQelGuiCtrlMgr::GetFirst() {
  m_nIter = 0;
  return GetNext();
}

CQelGuiCtrl* CQelGuiCtrlMgr::GetNext() {
  if (m_nIter < 0 || m_nIter >= m_nCount) return nullptr;
  return m_pCtrls[m_nIter++];
}

CQelGuiCtrl* CQelGuiCtrlMgr::HitTest(int x, int y) const {
  // Where controls overlap, the one added first wins.
  for (int i = 0; i < m_nCount; ++i) {
    if (m_pCtrls[i]->HitTest(x, y)) return m_pCtrls[i];
  }
  return nullptr;
}

// Null ends the current press. A disabled or unheld control is refused before anything changes, so
// the existing press stays.
void CQelGuiCtrlMgr::SetPressedCtrl(CQelGuiCtrl* pCtrl) {
  if (pCtrl == m_pPressed) return;
  if (pCtrl && (pCtrl->m_nFlags & GUICTRL_DISABLED)) return;
  if (pCtrl && !Holds(pCtrl)) {
    g_Log.Printf("CQelGuiCtrlMgr::SetPressedCtrl failed because control %d is not held!\n", pCtrl->m_nId);
    return;
  }
  CQelGuiCtrl* pOld = m_pPressed;
  // The pointer changes before the SetPressed calls, so code they run already sees the new pressed
  // control.
  m_pPressed = pCtrl;
  if (pOld) {
    pOld->SetPressed(false);
    pOld->m_nFlags &= ~GUICTRL_PRESSED;
  }
  if (pCtrl) {
    pCtrl->SetPressed(true);
    pCtrl->m_nFlags |= GUICTRL_PRESSED;
  }
}

bool CQelGuiCtrlMgr::OnMouseMove(WPARAM nKeys, int x, int y) {
  CQelGuiCtrl* pCtrl = HitTest(x, y);
  // A blocked control swallows the move before the hover and under-mouse pointers are touched.
  if (pCtrl && (pCtrl->m_nFlags & GUICTRL_INPUT_BLOCKED)) return true;
  m_pUnderMouse = pCtrl;
  if (m_pHover && m_pHover != pCtrl && (m_pHover->m_nFlags & GUICTRL_HOVER_TRACK)) {
    m_pHover->m_nFlags &= ~GUICTRL_HOVERED;
    m_pHover = nullptr;
  }
  if (!pCtrl) return false;
  if (!(pCtrl->m_nFlags & GUICTRL_DISABLED) &&
      pCtrl->OnMouseMove(nKeys, x - pCtrl->m_Rect.left, y - pCtrl->m_Rect.top) &&
      (pCtrl->m_nFlags & GUICTRL_HOVERED)) {
    // GUINOTIFY_HOVER is sent on entry only, not on each move inside the control.
    bool bEntered = m_pHover != pCtrl;
    m_pHover = pCtrl;
    if (bEntered) pCtrl->Notify(GUINOTIFY_HOVER);
  }
  return true;
}

bool CQelGuiCtrlMgr::OnButtonDown(bool bLeft, WPARAM nKeys, int x, int y) {
  // A new press of either button first ends the old one, without a command.
  SetPressedCtrl(nullptr);
  CQelGuiCtrl* pCtrl = HitTest(x, y);
  if (!pCtrl) return false;
  if (pCtrl->m_nFlags & (GUICTRL_DISABLED | GUICTRL_INPUT_BLOCKED)) return true;
  // The press is recorded before the handler runs and stays recorded whatever the handler returns.
  SetPressedCtrl(pCtrl);
  int rx = x - pCtrl->m_Rect.left;
  int ry = y - pCtrl->m_Rect.top;
  return bLeft ? pCtrl->OnLButtonDown(nKeys, rx, ry) : pCtrl->OnRButtonDown(nKeys, rx, ry);
}

bool CQelGuiCtrlMgr::OnLButtonDown(WPARAM nKeys, int x, int y) { return OnButtonDown(true, nKeys, x, y); }

bool CQelGuiCtrlMgr::OnRButtonDown(WPARAM nKeys, int x, int y) { return OnButtonDown(false, nKeys, x, y); }

bool CQelGuiCtrlMgr::OnLButtonUp(WPARAM nKeys, int x, int y) {
  CQelGuiCtrl* pPressed = m_pPressed;
  if (!pPressed) return false;
  if (HitTest(x, y) != pPressed) {
    // Released elsewhere: the control hears only SetPressed(false), never OnLButtonUp.
    SetPressedCtrl(nullptr);
    return false;
  }
  if (pPressed->m_nFlags & (GUICTRL_DISABLED | GUICTRL_INPUT_BLOCKED)) return true;
  bool bResult = pPressed->OnLButtonUp(nKeys, x - pPressed->m_Rect.left, y - pPressed->m_Rect.top);
  if (pPressed == m_pHover && !(pPressed->m_nFlags & GUICTRL_KEEP_HOVER)) {
    // With the hover pointer cleared, the next move over the control counts as a new entry.
    pPressed->m_nFlags &= ~GUICTRL_HOVERED;
    m_pHover = nullptr;
  }
  return bResult;
}

bool CQelGuiCtrlMgr::IsStillHeld(const CQelGuiCtrl* pCtrl, int nWasAt) const {
  // Tries the old slot first, which matches unless the list changed, and then searches. Only
  // pointers are compared, so pCtrl may already be deleted.
  return (nWasAt < m_nCount && m_pCtrls[nWasAt] == pCtrl) || Holds(pCtrl);
}

int CQelGuiCtrlMgr::Update() {
  // A control's Update may change the list (a game control may remove others); the pass walks
  // a copy and skips controls that are no longer held.
  CQelGuiCtrl* pCtrls[kMaxCtrls];
  int nCount = m_nCount;
  for (int i = 0; i < nCount; ++i) pCtrls[i] = m_pCtrls[i];
  CQelGuiCtrl* pRemove[kMaxRemovalsPerUpdate];
  int nRemove = 0;
  int nUpdated = 0;
  for (int i = 0; i < nCount; ++i) {
    CQelGuiCtrl* pCtrl = pCtrls[i];
    if (!IsStillHeld(pCtrl, i)) continue;
    if (pCtrl->Update()) ++nUpdated;
    // An owned control that had itself removed is gone.
    if (!IsStillHeld(pCtrl, i)) continue;
    // Requests beyond the limit keep their flag and are served by a later update: of 40, 31 go now
    // and 9 next time.
    if ((pCtrl->m_nFlags & GUICTRL_REMOVE) && nRemove < kMaxRemovalsPerUpdate) pRemove[nRemove++] = pCtrl;
  }
  // Removal waits until the pass is over. Remove looks the pointer up before using it, so a
  // control removed meanwhile just returns false.
  for (int i = 0; i < nRemove; ++i) Remove(pRemove[i]);

  // A press whose button-up never arrived is dropped after four updates.
  if (m_pPressed && !(GetAsyncKeyState(s_nPrimaryKey) & 0x8000)) {
    // Counts 1 to 3 leave the press alone, which gives a button-up still waiting in the message
    // queue time to arrive.
    if (++m_nStuckUpdates > 3) {
      SetPressedCtrl(nullptr);
      m_nStuckUpdates = 0;
    }
  } else {
    m_nStuckUpdates = 0;
  }
  return nUpdated;
}
