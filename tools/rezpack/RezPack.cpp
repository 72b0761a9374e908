// rezpack: packs a folder into one archive file, lists an archive's items, extracts one item.
//
//   rezpack pack FOLDER OUT.rez [TITLE]   the folder read as an archive, written as one file
//   rezpack list ARCHIVE                  one line per item: path<TAB>type<TAB>size
//   rezpack extract ARCHIVE ITEM OUTFILE  ITEM as a file name below the root ("INFO\GAME.QVF")
//
// ARCHIVE may be a packed file or a folder. The packed file holds the same tree with the same
// enumeration order as the folder: within every hash bucket the records are written in the
// order the folder's entries were inserted, so reading them back rebuilds each bucket alike.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/QelDiskName.h"
#include "engine/rez/RezMgr.h"

namespace {

void PutLe32(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

void AppendLe32(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void AppendText(std::vector<BYTE>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// The nodes of a hash in insertion order: buckets in turn, each from its tail (new entries go
// to the head, so the tail is the oldest).
std::vector<const CBaseHashItem*> InsertionOrder(const CBaseHash& hash) {
  std::vector<const CBaseHashItem*> nodes;
  for (unsigned b = 0; b < hash.GetBucketCount(); ++b) {
    for (const CBaseListItem* n = hash.GetBucket(b).GetLast(); n; n = n->GetPrev())
      nodes.push_back(static_cast<const CBaseHashItem*>(n));
  }
  return nodes;
}

std::vector<CRezDir*> SubDirsInInsertionOrder(const CRezDir* dir) {
  std::vector<CRezDir*> out;
  for (const CBaseHashItem* n : InsertionOrder(dir->GetSubDirHash()))
    out.push_back(static_cast<const CRezDirHash*>(n)->m_pDir);
  return out;
}

std::vector<CRezItm*> ItemsInInsertionOrder(const CRezDir* dir) {
  std::vector<CRezItm*> out;
  for (const CBaseHashItem* t : InsertionOrder(dir->GetTypeHash())) {
    const CRezType* type = static_cast<const CRezTypeHash*>(t)->m_pType;
    for (const CBaseHashItem* n : InsertionOrder(type->GetItemHash()))
      out.push_back(static_cast<const CRezItmHashByName*>(n)->m_pItm);
  }
  return out;
}

class Packer {
 public:
  bool Pack(CRezMgr& mgr, const char* outPath, const std::string& title) {
    out_.assign(CRezMgr::kHeaderSize, 0);
    if (!WriteData(mgr.GetRootDir())) return false;
    DWORD rootPos = 0, rootSize = 0;
    if (!WriteDir(mgr.GetRootDir(), rootPos, rootSize)) return false;
    if (out_.size() > 0xFFFFFFFFull) return Fail("the archive would exceed 4 GB");

    for (size_t i = 1; i < 63; ++i) out_[i] = ' ';
    out_[0] = 0x0D;
    out_[63] = 0x0A;
    for (size_t i = 0; i < 60; ++i) out_[64 + i] = i < title.size() ? title[i] : ' ';
    out_[124] = out_[125] = ' ';
    out_[126] = 0x1A;
    PutLe32(out_, 127, 1);
    PutLe32(out_, 131, rootPos);
    PutLe32(out_, 135, rootSize);
    PutLe32(out_, 139, mgr.GetRootDir()->GetTime());
    PutLe32(out_, 143, static_cast<DWORD>(out_.size()));
    PutLe32(out_, 147, newestTime_);
    PutLe32(out_, 151, 0);
    PutLe32(out_, 155, longestDir_ + 1);
    PutLe32(out_, 159, longestItem_ + 1);
    PutLe32(out_, 163, 0);
    out_[167] = 0;
    if (!QelWriteFileAtomic(outPath, out_.data(), out_.size(), QelFileAccess::Shared)) return Fail("can't write the archive");
    return true;
  }

 private:
  bool Fail(const char* why) {
    std::fprintf(stderr, "rezpack: %s\n", why);
    return false;
  }

  bool WriteData(const CRezDir* dir) {
    for (CRezItm* itm : ItemsInInsertionOrder(dir)) {
      dataPos_[itm] = static_cast<DWORD>(out_.size());
      if (itm->GetSize() > 0) {
        const BYTE* data = itm->Load();
        if (!data) {
          std::fprintf(stderr, "rezpack: can't read item %s\n", itm->GetName());
          return false;
        }
        out_.insert(out_.end(), data, data + itm->GetSize());
        itm->Unload();
      }
      if (out_.size() > 0xFFFFFFFFull) return Fail("the archive would exceed 4 GB");
      if (itm->GetTime() > newestTime_) newestTime_ = itm->GetTime();
      if (std::strlen(itm->GetName()) > longestItem_)
        longestItem_ = static_cast<DWORD>(std::strlen(itm->GetName()));
    }
    for (CRezDir* sub : SubDirsInInsertionOrder(dir))
      if (!WriteData(sub)) return false;
    return true;
  }

  // Writes the blocks of the subdirectories first, then this directory's block.
  bool WriteDir(const CRezDir* dir, DWORD& pos, DWORD& size) {
    std::vector<CRezDir*> subs = SubDirsInInsertionOrder(dir);
    std::vector<std::pair<DWORD, DWORD>> subBlocks;
    for (CRezDir* sub : subs) {
      DWORD p = 0, s = 0;
      if (!WriteDir(sub, p, s)) return false;
      subBlocks.emplace_back(p, s);
      if (std::strlen(sub->GetDirName()) > longestDir_)
        longestDir_ = static_cast<DWORD>(std::strlen(sub->GetDirName()));
    }
    std::vector<BYTE> block;
    for (size_t i = 0; i < subs.size(); ++i) {
      AppendLe32(block, 1);
      AppendLe32(block, subBlocks[i].first);
      AppendLe32(block, subBlocks[i].second);
      AppendLe32(block, subs[i]->GetTime());
      AppendText(block, subs[i]->GetDirName());
    }
    DWORD id = 0;
    for (CRezItm* itm : ItemsInInsertionOrder(dir)) {
      AppendLe32(block, 0);
      AppendLe32(block, dataPos_[itm]);
      AppendLe32(block, itm->GetSize());
      AppendLe32(block, itm->GetTime());
      AppendLe32(block, ++id);
      AppendLe32(block, itm->GetType());
      AppendLe32(block, 0);  // no keys
      AppendText(block, itm->GetName());
      AppendText(block, "");  // no description
    }
    // A block position is never 0 (that is the header), even for an empty block.
    pos = static_cast<DWORD>(out_.size());
    size = static_cast<DWORD>(block.size());
    out_.insert(out_.end(), block.begin(), block.end());
    return out_.size() <= 0xFFFFFFFFull || Fail("the archive would exceed 4 GB");
  }

  std::vector<BYTE> out_;
  std::unordered_map<const CRezItm*, DWORD> dataPos_;
  DWORD newestTime_ = 0;
  DWORD longestDir_ = 0;
  DWORD longestItem_ = 0;
};

std::string ItemFileName(const CRezItm* itm) {
  char type[8];
  CRezMgr::TypeToString(itm->GetType(), type);
  std::string name = itm->GetName();
  if (type[0]) name += std::string(".") + type;
  return name;
}

void List(const CRezDir* dir, const std::string& prefix) {
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    char text[8];
    CRezMgr::TypeToString(type->GetType(), text);
    for (CRezItm* itm = dir->GetFirstItem(type); itm; itm = dir->GetNextItem(itm))
      std::printf("%s%s\t%s\t%u\n", prefix.c_str(), ItemFileName(itm).c_str(), text, itm->GetSize());
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    List(sub, prefix + sub->GetDirName() + "\\");
}

int Usage() {
  std::fprintf(stderr,
               "usage: rezpack pack FOLDER OUT.rez [TITLE]\n"
               "       rezpack list ARCHIVE\n"
               "       rezpack extract ARCHIVE ITEM OUTFILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  CRezMgr mgr;
  if (command == "pack") {
    if (argc < 4 || argc > 5) return Usage();
    if (!QelIsDirectory(argv[2])) {
      std::fprintf(stderr, "rezpack: %s is not a folder\n", argv[2]);
      return 1;
    }
    if (!mgr.Open(argv[2])) {
      std::fprintf(stderr, "rezpack: can't read %s\n", argv[2]);
      return 1;
    }
    Packer packer;
    return packer.Pack(mgr, argv[3], argc == 5 ? argv[4] : "") ? 0 : 1;
  }
  if (command == "list" || command == "extract") {
    if ((command == "list" && argc != 3) || (command == "extract" && argc != 5)) return Usage();
    if (!mgr.Open(argv[2])) {
      std::fprintf(stderr, "rezpack: can't open %s\n", argv[2]);
      return 1;
    }
    if (command == "list") {
      List(mgr.GetRootDir(), "");
      return 0;
    }
    CRezItm* itm = mgr.GetRezItemByFileName(argv[3]);
    if (!itm) {
      std::fprintf(stderr, "rezpack: no item %s in %s\n", argv[3], argv[2]);
      return 1;
    }
    const BYTE* data = itm->GetSize() ? itm->Load() : nullptr;
    if (itm->GetSize() && !data) {
      std::fprintf(stderr, "rezpack: can't read item %s\n", argv[3]);
      return 1;
    }
    static const BYTE kNothing = 0;
    if (!QelWriteFileAtomic(argv[4], data ? data : &kNothing, itm->GetSize(), QelFileAccess::Shared)) {
      std::fprintf(stderr, "rezpack: can't write %s\n", argv[4]);
      return 1;
    }
    return 0;
  }
  return Usage();
}
