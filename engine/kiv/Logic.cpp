#include "Logic.h"

void CLogic::Free() {
  m_pCallback = nullptr;
  m_UserBlock.clear();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_pLinked = nullptr;
}

int CLogic::Create(KivLogicFn pCallback, DWORD nFlags) {
  if (!pCallback) return 0;
  m_pCallback = pCallback;
  m_nFlags = nFlags;
  m_UserBlock.clear();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_nWait = m_nSkip = 0;
  for (int& n : m_nGeneral) n = 0;
  m_nExtra[0] = m_nExtra[1] = 0;
  return 1;
}
