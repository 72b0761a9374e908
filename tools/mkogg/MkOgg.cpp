// mkogg: encodes a PCM WAVE file (8 or 16 bits) as Ogg Vorbis for the sound items.
//
//   mkogg IN.wav OUT.ogg
//
// The stream carries the comment "ORIGSIZE": the size in bytes of its full 16-bit PCM at its
// own rate and channel count (frames x channels x 2), which the game's decoder sizes its output
// by. The serial number is fixed, so the same WAVE always gives the same bytes.
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/QelDiskName.h"

namespace {

const float kQuality = 0.4f;
// The size limit given to the file read: 256 x 1048576 = 268435456 bytes.
const size_t kMaxInput = 256u << 20;

struct Wave {
  int channels = 0;
  long rate = 0;
  int bits = 0;
  // Points into the buffer that ParseWave was given and owns nothing, so that buffer must stay
  // alive and unchanged until Encode is done.
  const unsigned char* data = nullptr;
  size_t bytes = 0;
};

unsigned Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned long Le32(const unsigned char* p) {
  // The top byte is widened before its shift: as a plain int, a value of 128 or more would run
  // into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// Walks the chunks in file order and keeps what the format and data chunks say; other chunks are
// stepped over. On false, why holds the message main prints, and wave may be partly filled.
bool ParseWave(const std::vector<unsigned char>& file, Wave& wave, std::string& why) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  size_t at = 12;
  // Eight bytes must remain for the chunk's id and size. This also keeps body within the file, so
  // the subtraction that limits size can't wrap below zero.
  while (at + 8 <= file.size()) {
    const unsigned char* chunk = file.data() + at;
    unsigned long size = Le32(chunk + 4);
    size_t body = at + 8;
    if (size > file.size() - body) size = file.size() - body;  // a cut file: take what is there
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A format chunk this short ends the walk. Unless an earlier one was read, the check after
      // the loop then reports the format as lacking.
      if (size < 16) break;
      const unsigned char* f = file.data() + body;
      if (Le16(f) != 1) {
        why = "only PCM WAVE files can be encoded";
        return false;
      }
      wave.channels = static_cast<int>(Le16(f + 2));
      wave.rate = static_cast<long>(Le32(f + 4));
      wave.bits = static_cast<int>(Le16(f + 14));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      wave.data = file.data() + body;
      wave.bytes = size;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: a body at 44 with
    // size 5 puts the next chunk at 50.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !wave.data) {
    why = "the WAVE file lacks its format or data chunk";
    return false;
  }
  // Checked after the walk, so the order of the chunks doesn't matter. Encode relies on these
  // limits: at least one channel and 8 bits keep its frame size from being zero.
  if (wave.channels < 1 || wave.channels > 8 || wave.rate < 1000 || wave.rate > 192000 ||
      (wave.bits != 8 && wave.bits != 16)) {
    why = "unsupported WAVE format (1-8 channels, 8 or 16 bits, 1000-192000 Hz)";
    return false;
  }
  return true;
}

void AppendPage(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

bool Encode(const Wave& wave, std::vector<unsigned char>& out) {
  const size_t bytesPerFrame = static_cast<size_t>(wave.channels) * (wave.bits / 8);
  // The division drops an incomplete last frame: 16-bit stereo has 4 bytes a frame, so 10 bytes
  // give 2 frames.
  const size_t frames = wave.bytes / bytesPerFrame;
  // Counted as 16-bit whatever the input is: 1000 bytes of 8-bit mono are 1000 frames and give
  // 2000.
  const unsigned long long origSize = static_cast<unsigned long long>(frames) * wave.channels * 2;

  vorbis_info vi;
  vorbis_info_init(&vi);
  // The encoder can refuse a mix of channels, rate and quality that ParseWave let through. Only vi
  // exists at this point, so only vi is cleared.
  if (vorbis_encode_init_vbr(&vi, wave.channels, wave.rate, kQuality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ORIGSIZE", std::to_string(origSize).c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x56444f31);  // fixed serial number: reproducible output

  ogg_packet header, comment, code;
  // A Vorbis stream begins with these three packets in this order; a decoder needs them before any
  // audio.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing writes out even a part-filled page, so the first audio packet begins on a page of its
  // own, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const size_t kBlock = 1024;
  size_t done = 0;
  bool eos = false;
  // Runs until the last page is written, not until the input ends, because the encoder still holds
  // samples back at that point.
  while (!eos) {
    size_t n = frames - done < kBlock ? frames - done : kBlock;
    if (n == 0) {
      // A count of zero tells the encoder that the input is over. It then marks its last packet as
      // the end of the stream, which is what lets this loop finish.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        const unsigned char* frame = wave.data + (done + i) * bytesPerFrame;
        for (int c = 0; c < wave.channels; ++c) {
          // Both forms are scaled to -1 up to just below 1. The cast to short restores the sign:
          // bytes 00 80 read as 32768, become -32768 and give -1. 8-bit samples are unsigned
          // around 128, so 0 gives -1 and 128 gives silence.
          float v = wave.bits == 16
                        ? static_cast<short>(Le16(frame + 2 * c)) / 32768.f
                        : (static_cast<int>(frame[c]) - 128) / 128.f;
          buffer[c][i] = v;
        }
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // One batch of samples may complete no block, one or several, so the encoder is drained before
    // more input goes in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Taken down in reverse order of setup: the block and the encoder state work from vi, so vi goes
  // last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkogg IN.wav OUT.ogg\n");
    return 2;
  }
  std::vector<unsigned char> file;
  if (!QelReadWholeFile(argv[1], file, kMaxInput)) {
    std::fprintf(stderr, "mkogg: can't read %s\n", argv[1]);
    return 1;
  }
  Wave wave;
  std::string why;
  if (!ParseWave(file, wave, why)) {
    std::fprintf(stderr, "mkogg: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  std::vector<unsigned char> out;
  if (!Encode(wave, out)) {
    std::fprintf(stderr, "mkogg: can't encode %s\n", argv[1]);
    return 1;
  }
  // Reached only with the whole stream in memory, so a failed parse or encode never touches the
  // output path.
  if (!QelWriteFileAtomic(argv[2], out.data(), out.size(), QelFileAccess::Shared)) {
    std::fprintf(stderr, "mkogg: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
