/*
 * Keeps a state's id and parameters from Init until Term, and gives every life-cycle and input
 * hook a neutral default for derived states to override.
 */
#include "engine/core/QelGameState.h"

CQelGameState::CQelGameState() : m_nId(-1), m_nParam1(0), m_nParam2(0), m_nParam3(0) {}

CQelGameState::~CQelGameState() { CQelGameState::Reset(); }

// An override has to call this: ChangeState reads the id and parameters back to restart a state,
// and an id of -1 counts as no state.
bool CQelGameState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  m_nId = nId;
  m_nParam1 = nParam1;
  m_nParam2 = nParam2;
  m_nParam3 = nParam3;
  return true;
}

// Also runs on a state whose Init failed, so an override must cope with half-loaded resources.
void CQelGameState::Term() { Reset(); }

void CQelGameState::Reset() {
  m_nId = -1;
  m_nParam1 = 0;
  m_nParam2 = 0;
  m_nParam3 = 0;
}

// Can run several times for one Init, since a paused state is entered again after OnResume. The
// state manager ignores the result.
bool CQelGameState::OnEnter(int) { return true; }
bool CQelGameState::OnLeave(int) { return true; }
bool CQelGameState::Update() { return true; }
bool CQelGameState::OnPause(int) { return true; }
bool CQelGameState::OnResume(int) { return true; }
bool CQelGameState::OnCommand(int, int, LPARAM) { return false; }
bool CQelGameState::OnPaint() { return false; }
bool CQelGameState::OnChar(WPARAM, LPARAM) { return false; }
bool CQelGameState::OnImeChar(WPARAM, LPARAM) { return false; }
bool CQelGameState::OnUniChar(WPARAM, LPARAM) { return false; }
bool CQelGameState::OnImeComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameState::OnImeStartComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameState::OnImeEndComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameState::OnKeyDown(WPARAM, LPARAM) { return false; }
bool CQelGameState::OnMouseMove(WPARAM, int, int) { return false; }
bool CQelGameState::OnLButtonDown(WPARAM, int, int) { return false; }
bool CQelGameState::OnRButtonDown(WPARAM, int, int) { return false; }
bool CQelGameState::OnLButtonUp(WPARAM, int, int) { return false; }
bool CQelGameState::OnRButtonUp(WPARAM, int, int) { return false; }
