// The base of every engine object: an id (-1 when not live), class-specific flags and the
// engine object that made it.
#pragma once

#include "platform/QelTypes.h"

class CKiv;

// What GetType returns; other code tests these (sprite lookups accept only KIVTYPE_SPRITE).
enum : int {
  KIVTYPE_OBJ = 0,
  KIVTYPE_PAGE = 1,
  KIVTYPE_VIEWPAGE = 2,
  KIVTYPE_VIRTPAGE = 3,
  KIVTYPE_SPRITE = 5,
  KIVTYPE_TILE = 8,
  KIVTYPE_LOGIC = 9,
  KIVTYPE_IMAGE = 10,
  KIVTYPE_IMAGESET = 14,
  KIVTYPE_PAGEMGR = 15,
  KIVTYPE_DYNAMICMGR = 16,
  KIVTYPE_FIXEDMGR = 17,
  KIVTYPE_IMAGEMGR = 18,
  KIVTYPE_LOGICMGR = 19,
  KIVTYPE_WORLDMGR = 25,
  KIVTYPE_PLANE = 26,
  KIVTYPE_MULTISPRITE = 27,
};

class CKivObj {
 public:
  CKivObj(CKiv* pOwner = nullptr, int nId = 0) : m_nId(nId), m_pOwner(pOwner) {}
  virtual ~CKivObj();
  CKivObj(const CKivObj&) = delete;
  CKivObj& operator=(const CKivObj&) = delete;

  virtual bool IsValid() const { return m_pOwner && m_nId != -1; }
  virtual int Init() { return 1; }
  virtual void Free() {}
  virtual int GetType() const { return KIVTYPE_OBJ; }

  int m_nId;
  DWORD m_nFlags = 0;
  CKiv* m_pOwner;
};
