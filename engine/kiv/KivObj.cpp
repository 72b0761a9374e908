/*
 * Clears id, flags and owner last, after derived destructors have run.
 */
#include "engine/kiv/KivObj.h"

CKivObj::~CKivObj() {
  m_nId = -1;
  m_nFlags = 0;
  m_pOwner = nullptr;
}
