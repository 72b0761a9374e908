// Archive images: the header, the directory blocks and the item records, opened as the primary
// archive and merged over itself; every item of the tree is then enumerated and loaded.
#include <cstddef>
#include <cstdint>

#include "engine/rez/RezMgr.h"

namespace {

void Walk(CRezDir* dir, int depth) {
  if (depth > CRezMgr::kMaxDirDepth + 1) __builtin_trap();
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    for (CRezItm* itm = dir->GetFirstItem(type); itm; itm = dir->GetNextItem(itm)) {
      char buf[16];
      itm->Read(buf, sizeof(buf), 1);
      itm->Load();
      itm->Unload();
    }
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) Walk(sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRezMgr mgr;
  if (!mgr.OpenFromMemory(data, size)) return 0;
  mgr.OpenAdditionalFromMemory(data, size, TRUE);
  Walk(mgr.GetRootDir(), 0);
  mgr.GetRezItemByFileName("A\\B.C");
  mgr.Close();
  return 0;
}
