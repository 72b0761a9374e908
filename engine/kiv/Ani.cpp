/*
 * Parses an animation from a resource or memory block into a list of commands, a text and a total
 * running time. LoadFromRezItem checks the item type, takes the sound manager from the owner if
 * there is one, and hands the bytes to LoadFromMemory. That clears the old content first and
 * stores new content only once the entire block has parsed, so a failed parse leaves the object
 * empty.
 */
#include "engine/kiv/Ani.h"

#include <cstring>

#include "engine/kiv/Kiv.h"
#include "engine/core/QelLog.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"

namespace {

// Put together byte by byte as little-endian, so the data needs no alignment.
DWORD ReadU32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD ReadU16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
short ReadS16(const BYTE* p) { return short(ReadU16(p)); }

// Blanks, control characters, "!" and bytes above 127 all split names.
bool IsSoundSeparator(BYTE c) { return c < 34 || c > 127; }

}  // namespace

void CAni::Free() {
  m_Cmds.clear();
  m_sText.clear();
  m_nAniFlags = 0;
  m_nTotalMs = 0;
}

// The pointer leads into the command list and is invalid after the next Free or load.
const CAniCmd* CAni::GetCommand(int nIndex) const {
  return nIndex >= 0 && nIndex < int(m_Cmds.size()) ? &m_Cmds[size_t(nIndex)] : nullptr;
}

int CAni::LoadFromRezItem(CRezItm* pItem) {
  if (!pItem || pItem->GetType() != CRezMgr::StringToType("ANI")) return 0;
  const BYTE* pData = pItem->Load();
  if (!pData) return 0;
  const int bOk = LoadFromMemory(pData, pItem->GetSize(), m_pOwner ? m_pOwner->m_pSoundMgr : nullptr);
  if (!bOk) g_Log.Printf("CAni::LoadFromRezItem failed because item %s is not a valid ANI item!\n", pItem->GetName());
  // The item's data can go now, because the text and the commands have been copied out of it.
  pItem->Unload();
  return bOk;
}

int CAni::LoadFromMemory(const BYTE* pData, DWORD nSize, CSoundMgr* pSounds) {
  Free();
  if (!pData || nSize < kHeaderSize) return 0;
  const DWORD nFlags = ReadU32(pData + 8);
  const int nCount = int(ReadU32(pData + 12));
  const DWORD nText = ReadU32(pData + 16);
  // Compared with what remains after the header, so a huge text length cannot overflow a sum.
  if (nCount < 0 || nText > nSize - kHeaderSize) return 0;
  DWORD nPos = kHeaderSize + nText;
  // Every command takes at least its record: a count the data cannot hold is refused before
  // anything is allocated for it.
  if (DWORD(nCount) > (nSize - nPos) / kCmdSize) return 0;

  std::vector<CAniCmd> cmds(static_cast<size_t>(nCount));
  unsigned long long nTotal = 0;
  for (CAniCmd& c : cmds) {
    // Still needed after the count check, since sound lists also use up the data between records.
    if (nSize - nPos < kCmdSize) return 0;
    const BYTE* p = pData + nPos;
    c.m_nFlags = ReadU16(p);
    c.m_nFrameAction = ReadS16(p + 2);
    c.m_nNextAction = ReadS16(p + 4);
    c.m_nOffsetAction = ReadS16(p + 6);
    c.m_nArg = ReadS16(p + 8);
    c.m_nDuration = ReadS16(p + 10);
    c.m_nValue = ReadS16(p + 12);
    c.m_nX = ReadS16(p + 14);
    c.m_nY = ReadS16(p + 16);
    c.m_nLast = ReadS16(p + 18);
    nPos += kCmdSize;
    if (c.m_nFlags & ANICMD_SOUNDS) {
      const BYTE* pList = pData + nPos;
      // The list must end inside the block; without a terminator the load fails.
      const void* pEnd = std::memchr(pList, 0, nSize - nPos);
      if (!pEnd) return 0;
      const size_t nLen = size_t(static_cast<const BYTE*>(pEnd) - pList);
      for (size_t i = 0; i < nLen;) {
        if (IsSoundSeparator(pList[i])) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < nLen && !IsSoundSeparator(pList[j])) ++j;
        const std::string sName(reinterpret_cast<const char*>(pList + i), j - i);
        CSound* pSound = nullptr;
        if (sName.size() > kMaxSoundName) {
          g_Log.Printf("CAni::LoadFromMemory skips a sound name of %u characters (at most %u)!\n",
                       unsigned(sName.size()), unsigned(kMaxSoundName));
        } else if (pSounds) {
          pSound = pSounds->GetSound(sName.c_str());
        }
        // Skipped or unresolved names are stored as null, so each name keeps its place in the
        // list.
        c.m_Sounds.push_back(pSound);
        i = j;
      }
      nPos += DWORD(nLen) + 1;
    }
    // A duration of 5 counts 110 ms with ANICMD_TICKS and 5 ms without; zero or less counts as one
    // tick of 22 ms.
    if (c.m_nDuration <= 0) nTotal += 22;
    else if (c.m_nFlags & ANICMD_TICKS) nTotal += (unsigned long long)c.m_nDuration * 22;
    else nTotal += (unsigned long long)c.m_nDuration;
  }
  // Free set the flags to zero at the start, so this OR carries nothing over from an earlier load.
  m_nAniFlags |= nFlags;
  m_sText.assign(reinterpret_cast<const char*>(pData + kHeaderSize), nText);
  m_Cmds.swap(cmds);
  m_nTotalMs = nTotal > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(nTotal);
  return 1;
}
