// Info files in the text form: a whole load, a block load, and the lookups over what was read.
#include <cstddef>
#include <cstdint>

#include "engine/core/QelInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (CQelInfo::IsXml(text, size)) return 0;  // the XML form has its own target
  CQelInfo whole;
  whole.LoadFromMemory(text, size);
  for (CQelInfoSection* s = whole.GetFirstSection(); s; s = s->GetNextSection())
    for (CQelInfoEntry* e = s->GetFirstEntry(); e; e = e->GetNextEntry())
      for (CQelInfoPair* p = e->GetFirstPair(); p; p = p->GetNextPair())
        whole.GetFloat(s->GetType(), p->GetKey(), p->GetValue(), p->GetKey(), 1.f, true);
  whole.ReplaceValueChars(nullptr, nullptr, 'X', " ");
  CQelInfo block;
  block.LoadFromMemory(text, size, "info\\lang-english.qvf");
  block.LoadFromMemory(text, size, "");
  block.GetInt("string", "ID", "GAME_TITLE", "val", 0);
  return 0;
}
