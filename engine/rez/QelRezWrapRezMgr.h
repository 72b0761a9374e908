// CQelRezWrapRezMgr: the archive reader interface over an archive manager.
//
// Names are archive file names ("INFO\GAME.QVF"). A name holding "*" or "?" takes its last
// component as a pattern over the items of the directory before it, each written NAME.TYPE in
// upper case and tried in directory order; the first match is read. Buffers and full names this
// reader allocates for the caller are new[] arrays, freed with delete[].
#pragma once

#include "engine/core/QelRez.h"

class CRezMgr;

class CQelRezWrapRezMgr : public CQelRez {
 public:
  explicit CQelRezWrapRezMgr(CRezMgr* pRezMgr) : m_pRezMgr(pRezMgr) {}
  CRezMgr* GetRezMgr() const { return m_pRezMgr; }
  void SetRezMgr(CRezMgr* pRezMgr) { m_pRezMgr = pRezMgr; }

  // With a caller's buffer (*ppBuffer not null), *pSize is that buffer's capacity and must not
  // be negative; with *ppBuffer null, *pSize limits the amount (-1: the whole item).
  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char** ppFullName,
                int* pFullNameSize) override;

 private:
  CRezMgr* m_pRezMgr;
};
