// The Ogg Vorbis decoder the game registers with the sound manager for items of type "OGG".
#pragma once

#include "engine/sound/SoundMgr.h"

class CQelOggVorbisDecoderKiv32 : public CSoundDecoderBase {
 public:
  CQelOggVorbisDecoderKiv32();
  bool Decode(const BYTE* pData, DWORD nSize, std::vector<BYTE>* pPcm, WAVEFORMATEX* pFormat) override;
  // The game's conversion settings: halve streams of 44100 Hz and more, and decode to 8 bits.
  void SetConvert44to22(bool bOn) { m_bConvert44to22 = bOn; }
  void SetConvertTo8Bit(bool bOn) { m_bConvertTo8Bit = bOn; }

 private:
  bool m_bConvert44to22 = false;
  bool m_bConvertTo8Bit = false;
};
