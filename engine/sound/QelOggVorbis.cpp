#include "engine/sound/QelOggVorbis.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/QelLog.h"

namespace {

const size_t kChunk = 4096;         // input is fed to the sync layer in chunks of this size
const int kConvertSamples = 4096;   // 16-bit samples converted per batch

// Owns the libogg and libvorbis states of one decode.
class COggDecode {
 public:
  COggDecode(const BYTE* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {
    ogg_sync_init(&m_Sync);
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
  }
  ~COggDecode() {
    if (m_bBlock) vorbis_block_clear(&m_Block);
    if (m_bDsp) vorbis_dsp_clear(&m_Dsp);
    if (m_bStream) ogg_stream_clear(&m_Stream);
    vorbis_comment_clear(&m_Comment);
    vorbis_info_clear(&m_Info);
    ogg_sync_clear(&m_Sync);
  }
  COggDecode(const COggDecode&) = delete;
  COggDecode& operator=(const COggDecode&) = delete;

  // Feeds the next chunk; the number of bytes fed (0 at the end of the input).
  size_t Feed() {
    size_t n = m_nSize - m_nFed < kChunk ? m_nSize - m_nFed : kChunk;
    if (n == 0) return 0;
    char* buffer = ogg_sync_buffer(&m_Sync, static_cast<long>(n));
    if (!buffer) return 0;
    std::memcpy(buffer, m_pData + m_nFed, n);
    ogg_sync_wrote(&m_Sync, static_cast<long>(n));
    m_nFed += n;
    return n;
  }

  // Step 1 and 2: the first page, the stream and the three headers.
  int ReadHeaders() {
    for (;;) {
      size_t fed = Feed();
      if (ogg_sync_pageout(&m_Sync, &m_Page) == 1) break;
      // A full chunk without a page is not Ogg; an input that ends without one holds no stream.
      if (fed == kChunk) return QEL_OGG_NOT_VORBIS;
      if (fed == 0 || m_nFed >= m_nSize) {
        if (ogg_sync_pageout(&m_Sync, &m_Page) == 1) break;
        return QEL_OGG_NOT_VORBIS;
      }
    }
    ogg_stream_init(&m_Stream, ogg_page_serialno(&m_Page));
    m_bStream = true;
    ogg_packet packet;
    if (ogg_stream_pagein(&m_Stream, &m_Page) < 0 ||
        ogg_stream_packetout(&m_Stream, &packet) != 1 ||
        vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) < 0)
      return QEL_OGG_NOT_VORBIS;
    int headers = 1;
    while (headers < 3) {
      int r = ogg_sync_pageout(&m_Sync, &m_Page);
      if (r == 0) {
        if (Feed() == 0) return QEL_OGG_NOT_VORBIS;
        continue;
      }
      if (r < 0) continue;  // a hole: the sync layer skipped bytes
      if (ogg_stream_pagein(&m_Stream, &m_Page) < 0) continue;  // another stream's page
      while (headers < 3) {
        r = ogg_stream_packetout(&m_Stream, &packet);
        if (r == 0) break;
        if (r < 0 || vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) < 0)
          return QEL_OGG_NOT_VORBIS;
        ++headers;
      }
    }
    return QEL_OGG_OK;
  }

  vorbis_info& Info() { return m_Info; }
  vorbis_comment& Comment() { return m_Comment; }

  // Step 6: decodes the stream's audio and hands each batch of frames to the sink, until the
  // stream ends or the input runs out.
  template <typename Sink>
  void Decode(Sink&& sink) {
    if (vorbis_synthesis_init(&m_Dsp, &m_Info) != 0) return;
    m_bDsp = true;
    if (vorbis_block_init(&m_Dsp, &m_Block) != 0) return;
    m_bBlock = true;
    bool eos = false;
    for (;;) {
      // Packets already in the stream first (the setup header's page may carry audio).
      DecodePackets(sink);
      if (eos) break;
      int r = ogg_sync_pageout(&m_Sync, &m_Page);
      if (r == 0) {
        if (Feed() == 0) break;
        continue;
      }
      if (r < 0 || ogg_stream_pagein(&m_Stream, &m_Page) < 0) continue;
      if (ogg_page_eos(&m_Page)) eos = true;
    }
  }

 private:
  template <typename Sink>
  void DecodePackets(Sink& sink) {
    const int channels = m_Info.channels;
    const int batchFrames = kConvertSamples / channels;
    int16_t convert[kConvertSamples];
    ogg_packet packet;
    for (;;) {
      int r = ogg_stream_packetout(&m_Stream, &packet);
      if (r == 0) break;
      if (r < 0) continue;
      if (vorbis_synthesis(&m_Block, &packet) == 0) vorbis_synthesis_blockin(&m_Dsp, &m_Block);
      float** pcm = nullptr;
      int frames;
      while ((frames = vorbis_synthesis_pcmout(&m_Dsp, &pcm)) > 0) {
        int n = frames < batchFrames ? frames : batchFrames;
        for (int c = 0; c < channels; ++c) {
          for (int i = 0; i < n; ++i) {
            // Truncated and clamped; the range is tested on the float (a damaged stream may
            // give values no integer holds).
            float f = pcm[c][i] * 32767.f;
            int v = f >= 32767.f ? 32767 : f <= -32768.f ? -32768 : f == f ? static_cast<int>(f) : 0;
            convert[i * channels + c] = static_cast<int16_t>(v);
          }
        }
        sink(convert, n, channels);
        vorbis_synthesis_read(&m_Dsp, n);
      }
    }
  }

  const BYTE* m_pData;
  size_t m_nSize;
  size_t m_nFed = 0;
  ogg_sync_state m_Sync;
  ogg_stream_state m_Stream;
  ogg_page m_Page;
  vorbis_info m_Info;
  vorbis_comment m_Comment;
  vorbis_dsp_state m_Dsp;
  vorbis_block m_Block;
  bool m_bStream = false;
  bool m_bDsp = false;
  bool m_bBlock = false;
};

// Unsigned 8-bit samples centre on 128: the 16-bit value's top byte, offset by half the range.
BYTE To8Bit(int v) { return static_cast<BYTE>((v + 0x8000) >> 8); }

}  // namespace

int DecodeOggVorbisToPcm(const void* pData, size_t nSize, WAVEFORMATEX** ppFormat, BYTE** ppPcm,
                         DWORD* pPcmSize, int nRateLimit, DWORD nFlags) {
  if (!pData || !ppFormat || !ppPcm || !pPcmSize) return QEL_OGG_NOT_VORBIS;
  COggDecode decode(static_cast<const BYTE*>(pData), nSize);
  int result = decode.ReadHeaders();
  if (result != QEL_OGG_OK) {
    g_Log.Printf("DecodeOggVorbisToPcm - not an Ogg Vorbis stream (%zu bytes)\n", nSize);
    return result;
  }
  const vorbis_info& info = decode.Info();
  const char* origText = vorbis_comment_query(&decode.Comment(), "ORIGSIZE", 0);
  if (!origText) {
    std::printf("ORIGSIZE comment query failed!\n");
    g_Log.Printf("DecodeOggVorbisToPcm - ORIGSIZE comment query failed!\n");
    return QEL_OGG_NO_ORIGSIZE;
  }
  unsigned long long origSize = std::strtoull(origText, nullptr, 10);
  if (origSize == 0 || origSize > kQelOggMaxPcmSize || info.channels < 1 || info.rate < 1) {
    g_Log.Printf("DecodeOggVorbisToPcm - unusable ORIGSIZE %s\n", origText);
    return QEL_OGG_NO_ORIGSIZE;
  }

  const bool b8Bit = (nFlags & QEL_OGG_8BIT) != 0;
  const bool bHalve = nRateLimit >= 0 && info.rate >= nRateLimit;
  const DWORD channels = static_cast<DWORD>(info.channels);
  const DWORD bytesPerSample = b8Bit ? 1 : 2;
  DWORD rate = static_cast<DWORD>(info.rate);
  DWORD outSize;
  if (bHalve) {
    rate = (rate / 4) * 2;
    outSize = b8Bit ? static_cast<DWORD>(origSize / 4) : static_cast<DWORD>(origSize / 2) & ~1u;
  } else {
    outSize = b8Bit ? static_cast<DWORD>(origSize / 2) : static_cast<DWORD>(origSize);
  }
  // Whole frames only.
  const DWORD blockAlign = channels * bytesPerSample;
  outSize -= outSize % blockAlign;
  if (outSize == 0) {
    g_Log.Printf("DecodeOggVorbisToPcm - ORIGSIZE %s holds no whole frame\n", origText);
    return QEL_OGG_NO_ORIGSIZE;
  }

  std::unique_ptr<WAVEFORMATEX> format(new (std::nothrow) WAVEFORMATEX);
  std::unique_ptr<BYTE[]> pcm(new (std::nothrow) BYTE[outSize]);
  if (!format || !pcm) return QEL_OGG_NO_ORIGSIZE;
  format->wFormatTag = WAVE_FORMAT_PCM;
  format->nChannels = static_cast<WORD>(channels);
  format->nSamplesPerSec = rate;
  format->nAvgBytesPerSec = rate * blockAlign;
  format->nBlockAlign = static_cast<WORD>(blockAlign);
  format->wBitsPerSample = static_cast<WORD>(bytesPerSample * 8);
  format->cbSize = 0;

  BYTE* out = pcm.get();
  DWORD written = 0;
  auto put16 = [&](int v) {
    if (written + 2 > outSize) return;
    out[written++] = static_cast<BYTE>(v & 0xFF);
    out[written++] = static_cast<BYTE>((v >> 8) & 0xFF);
  };
  auto put8 = [&](BYTE v) {
    if (written < outSize) out[written++] = v;
  };
  // At half the rate, frames pair up across batches: an odd frame waits for the next batch.
  int16_t carry[256];
  bool bCarry = false;
  decode.Decode([&](const int16_t* samples, int frames, int nChannels) {
    if (written >= outSize) return;
    if (!bHalve) {
      for (int i = 0; i < frames * nChannels; ++i) b8Bit ? put8(To8Bit(samples[i])) : put16(samples[i]);
      return;
    }
    for (int f = 0; f < frames; ++f) {
      const int16_t* frame = samples + f * nChannels;
      if (!bCarry) {
        std::memcpy(carry, frame, sizeof(int16_t) * static_cast<size_t>(nChannels));
        bCarry = true;
        continue;
      }
      for (int c = 0; c < nChannels; ++c) {
        // At 8 bits the pair's sum is scaled in one step, so no rounding happens twice.
        int sum = carry[c] + frame[c];
        b8Bit ? put8(static_cast<BYTE>((sum + 0x10000) >> 9)) : put16(sum / 2);
      }
      bCarry = false;
    }
  });
  std::memset(out + written, b8Bit ? 128 : 0, outSize - written);

  *ppFormat = format.release();
  *ppPcm = pcm.release();
  *pPcmSize = outSize;
  return QEL_OGG_OK;
}
