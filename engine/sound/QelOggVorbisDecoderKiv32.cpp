/*
 * Adapts the engine's whole-item Ogg Vorbis decoding to the sound manager's decoder interface,
 * turning its raw allocations into the caller's vector and format.
 */
#include "engine/sound/QelOggVorbisDecoderKiv32.h"

#include <memory>

#include "engine/sound/QelOggVorbis.h"
#include "engine/rez/RezMgr.h"

CQelOggVorbisDecoderKiv32::CQelOggVorbisDecoderKiv32() : CSoundDecoderBase(CRezMgr::StringToType("OGG"), ".OGG") {}

bool CQelOggVorbisDecoderKiv32::Decode(const BYTE* pData, DWORD nSize, std::vector<BYTE>* pPcm,
                                       WAVEFORMATEX* pFormat) {
  if (!pData || !pPcm || !pFormat) {
    return false;
  }
  WAVEFORMATEX* pOutFormat = nullptr;
  BYTE* pOutPcm = nullptr;
  DWORD nPcmSize = 0;
  // A limit of 44100 turns a 48000 Hz stream into 24000 Hz and leaves 22050 Hz as it is.
  int nResult = DecodeOggVorbisToPcm(pData, nSize, &pOutFormat, &pOutPcm, &nPcmSize, m_bConvert44to22 ? 44100 : -1,
                                     m_bConvertTo8Bit ? QEL_OGG_8BIT : 0);
  if (nResult != QEL_OGG_OK) {
    return false;
  }
  // Both owners are set before assign, which can throw.
  std::unique_ptr<WAVEFORMATEX> pFormatOwner(pOutFormat);
  std::unique_ptr<BYTE[]> pPcmOwner(pOutPcm);
  *pFormat = *pOutFormat;
  pPcm->assign(pOutPcm, pOutPcm + nPcmSize);
  return true;
}
