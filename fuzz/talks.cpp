// Talk files and the presentation's saved records: any text reads as talks within their limits
// (64 talks of 64 lines of 511 characters), and any bytes load as the talk library's run state,
// a bubble or the host, or are refused, leaving counts and cursors inside what is loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QelInfo.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/BubbleMgr.h"
#include "game/ui/TalkFile.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"

namespace {

void CheckFile(CTalkFile& file) {
  if (file.GetTalkCount() < 0 || file.GetTalkCount() > CTalkFile::kMaxTalks) std::abort();
  for (int t = 0; t < file.GetTalkCount(); ++t) {
    CTalk* p = file.GetTalk(t);
    if (p->GetLineCount() < 0 || p->GetLineCount() > CTalk::kMaxLines) std::abort();
    if (p->m_nCursor < 0 || p->m_nCursor > p->GetLineCount()) std::abort();
    for (int i = 0; i < p->GetLineCount(); ++i)
      if (std::strlen(p->GetLine(i)->szText) > size_t(CTalkLine::kMaxLength)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTalkFile s_File;
  {
    CQelInfo info;
    if (info.LoadFromMemory(reinterpret_cast<const char*>(data), size)) {
      s_File.LoadFromInfo("Fuzz", info, "FUZZ.QVF");
      CheckFile(s_File);
    }
  }
  {
    // The run state read over a library without files: every record is bounds-checked and skipped.
    static CTalkMgr s_Mgr;
    CSaveReader in(data, size);
    s_Mgr.Load(in);
    for (int i = 0; i < s_Mgr.GetFileCount(); ++i) CheckFile(*s_Mgr.GetFile(i));
  }
  {
    CSaveReader in(data, size);
    CCornerBubbleMgr bubble;
    if (bubble.Load(in) && (bubble.GetFrameCount() > CBubbleMgrBase::kMaxFrames || bubble.GetCurrentIndex() >= bubble.GetFrameCount()))
      std::abort();
  }
  {
    CSaveReader in(data, size);
    CTalker host;
    if (host.Load(in) && (host.GetPose() < 0 || host.GetPose() > 2 || host.GetLine().szText[CTalkLine::kMaxLength] != 0))
      std::abort();
  }
  return 0;
}
