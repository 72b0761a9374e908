// rezpack: packs a folder into one archive file, lists an archive's items, extracts one item.
//
//   rezpack pack FOLDER OUT.rez [TITLE]   the folder read as an archive, written as one file
//   rezpack list ARCHIVE                  one line per item: path<TAB>type<TAB>size
//   rezpack extract ARCHIVE ITEM OUTFILE  ITEM as a file name below the root ("INFO\GAME.QVF")
//
// ARCHIVE may be a packed file or a folder. The packed file holds the same tree with the same
// enumeration order as the folder: within every hash bucket the records are written in the
// order the folder's entries were inserted, so reading them back rebuilds each bucket alike.
// pack refuses, naming the file, whatever the archive would drop or never find (names that
// would be one item, names a lookup cannot take, broken links, files too large); links that
// lead out of the folder are skipped with a warning. list refuses an archive it cannot read
// whole, and escapes control characters in names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/rez/RezMgr.h"
#include "platform/QelDiskName.h"
#include "platform/QelFileInfo.h"

namespace {

namespace fs = std::filesystem;

void PutLe32(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

void AppendLe32(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void AppendText(std::vector<BYTE>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// The tree to pack, read from the folder in the order a folder archive reads it (sorted
// entries, folders whose names differ only in case merged), so that the packed file enumerates
// alike: records are written in that order, and reading them back inserts them in it.
struct PackItem {
  std::string name;   // upper case, without the extension
  DWORD type = 0;
  std::string path;   // on disk
  std::string shown;  // as named in messages
  DWORD size = 0;
  DWORD time = 0;
};

struct PackDir {
  std::string name;  // upper case
  std::vector<std::unique_ptr<PackDir>> subs;
  std::vector<PackItem> items;
};

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The first character of a name that no lookup can take (lookups split paths at any character
// outside the name set), or 0.
char UnusableChar(const std::string& name) {
  for (char c : name)
    if (!CRezMgr::IsNameChar(c)) return c;
  return 0;
}

std::string Describe(char c) {
  char text[16];
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(c));
  else
    std::snprintf(text, sizeof text, "'%c'", c);
  return text;
}

// Reads the folder into a PackDir; every entry the archive could not hold, or hold only so
// that it is never found, is a refusal naming it.
class FolderReader {
 public:
  explicit FolderReader(const std::string& folder) : folder_(folder) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    std::error_code ec;
    root_ = fs::canonical(folder_, ec);
  }

  bool Read(PackDir* pRoot) {
    if (root_.empty()) return Fail(folder_, "can't be read");
    std::vector<fs::path> ancestors;
    return Scan(folder_, "", pRoot, ancestors);
  }

 private:
  bool Fail(const std::string& shown, const std::string& why) {
    std::fprintf(stderr, "rezpack: %s: %s\n", shown.c_str(), why.c_str());
    return false;
  }

  bool Inside(const fs::path& target) const {
    auto r = root_.begin(), t = target.begin();
    for (; r != root_.end(); ++r, ++t)
      if (t == target.end() || *r != *t) return false;
    return true;
  }

  bool Scan(const std::string& disk, const std::string& archivePath, PackDir* pDir,
            std::vector<fs::path>& ancestors) {
    if (ancestors.size() >= static_cast<size_t>(CRezMgr::kMaxDirDepth))
      return Fail(disk, "folders nest deeper than an archive is read (" +
                            std::to_string(CRezMgr::kMaxDirDepth) + ")");
    std::error_code ec;
    ancestors.push_back(fs::canonical(disk, ec));
    for (const std::string& entry : QelListDirectory(disk.c_str(), true)) {
      const bool isFolder = !entry.empty() && entry.back() == '/';
      const std::string name = isFolder ? entry.substr(0, entry.size() - 1) : entry;
      const std::string full = disk + "/" + name;
      if (fs::is_symlink(fs::symlink_status(full, ec))) {
        fs::path target = fs::canonical(full, ec);
        if (ec) return Fail(full, "a link that leads nowhere");
        if (!Inside(target)) {
          std::fprintf(stderr, "rezpack: warning: %s leads out of %s; skipped\n", full.c_str(),
                       folder_.c_str());
          continue;
        }
        if (isFolder && std::find(ancestors.begin(), ancestors.end(), target) != ancestors.end())
          return Fail(full, "a link back to a folder that holds it");
      }
      if (isFolder) {
        if (char c = UnusableChar(name))
          return Fail(full, "the folder name has " + Describe(c) + ", which no lookup can take");
        std::string upper = Upper(name);
        PackDir* sub = nullptr;
        for (auto& d : pDir->subs)
          if (d->name == upper) sub = d.get();
        if (!sub) {
          pDir->subs.emplace_back(new PackDir);
          sub = pDir->subs.back().get();
          sub->name = upper;
        }
        if (!Scan(full, archivePath + upper + "\\", sub, ancestors)) return false;
        continue;
      }
      if (!fs::is_regular_file(fs::status(full, ec))) return Fail(full, "not a file or a folder");
      size_t dot = name.rfind('.');
      std::string base = dot == std::string::npos ? name : name.substr(0, dot);
      std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
      if (char c = UnusableChar(base + ext))
        return Fail(full, "the name has " + Describe(c) + ", which no lookup can take");
      PackItem item;
      item.name = Upper(base);
      item.type = CRezMgr::StringToType(Upper(ext).c_str());
      item.path = full;
      item.shown = full;
      if (archivePath.size() + item.name.size() >= kMaxLookup)
        return Fail(full, "the path is too long for any lookup");
      uint64_t size = 0;
      uint32_t time = 0;
      if (!QelGetFileInfo(full.c_str(), &size, &time)) return Fail(full, "can't be read");
      if (size > 0xFFFFFFFFull) return Fail(full, "too large for an archive item (4 GB at most)");
      item.size = static_cast<DWORD>(size);
      item.time = time;
      for (const PackItem& other : pDir->items)
        if (other.name == item.name && other.type == item.type)
          return Fail(full, "would be the same item as " + other.shown +
                                " (names that differ only in case, or extensions that share "
                                "their first four letters)");
      pDir->items.push_back(item);
    }
    ancestors.pop_back();
    return true;
  }

  // An item path this long finds nothing.
  static const size_t kMaxLookup = 1023;
  std::string folder_;
  fs::path root_;
};

class Packer {
 public:
  bool Pack(const PackDir& root, const char* outPath, const std::string& title) {
    out_.assign(CRezMgr::kHeaderSize, 0);
    if (!WriteData(root)) return false;
    DWORD rootPos = 0, rootSize = 0;
    if (!WriteDir(root, rootPos, rootSize)) return false;

    for (size_t i = 1; i < 63; ++i) out_[i] = ' ';
    out_[0] = 0x0D;
    out_[63] = 0x0A;
    for (size_t i = 0; i < 60; ++i) out_[64 + i] = i < title.size() ? title[i] : ' ';
    out_[124] = out_[125] = ' ';
    out_[126] = 0x1A;
    PutLe32(out_, 127, 1);
    PutLe32(out_, 131, rootPos);
    PutLe32(out_, 135, rootSize);
    PutLe32(out_, 139, 0);  // a folder's time
    PutLe32(out_, 143, static_cast<DWORD>(out_.size()));
    PutLe32(out_, 147, newestTime_);
    PutLe32(out_, 151, 0);
    PutLe32(out_, 155, longestDir_ + 1);
    PutLe32(out_, 159, longestItem_ + 1);
    PutLe32(out_, 163, 0);
    out_[167] = 0;
    if (!QelWriteFileAtomic(outPath, out_.data(), out_.size(), QelFileAccess::Shared))
      return Fail(outPath, "can't be written");
    return true;
  }

 private:
  bool Fail(const std::string& shown, const char* why) {
    std::fprintf(stderr, "rezpack: %s: %s\n", shown.c_str(), why);
    return false;
  }

  bool WriteData(const PackDir& dir) {
    for (const PackItem& itm : dir.items) {
      dataPos_[&itm] = static_cast<DWORD>(out_.size());
      std::vector<unsigned char> data;
      if (!QelReadWholeFile(itm.path.c_str(), data, 0xFFFFFFFFu)) return Fail(itm.shown, "can't be read");
      if (data.size() != itm.size) return Fail(itm.shown, "changed while it was packed");
      out_.insert(out_.end(), data.begin(), data.end());
      if (out_.size() > 0xFFFFFFFFull) return Fail(itm.shown, "makes the archive larger than 4 GB");
      if (itm.time > newestTime_) newestTime_ = itm.time;
      if (itm.name.size() > longestItem_) longestItem_ = static_cast<DWORD>(itm.name.size());
    }
    for (const auto& sub : dir.subs)
      if (!WriteData(*sub)) return false;
    return true;
  }

  // Writes the blocks of the subdirectories first, then this directory's block.
  bool WriteDir(const PackDir& dir, DWORD& pos, DWORD& size) {
    std::vector<std::pair<DWORD, DWORD>> subBlocks;
    for (const auto& sub : dir.subs) {
      DWORD p = 0, s = 0;
      if (!WriteDir(*sub, p, s)) return false;
      subBlocks.emplace_back(p, s);
      if (sub->name.size() > longestDir_) longestDir_ = static_cast<DWORD>(sub->name.size());
    }
    std::vector<BYTE> block;
    for (size_t i = 0; i < dir.subs.size(); ++i) {
      AppendLe32(block, 1);
      AppendLe32(block, subBlocks[i].first);
      AppendLe32(block, subBlocks[i].second);
      AppendLe32(block, 0);  // a folder's time
      AppendText(block, dir.subs[i]->name.c_str());
    }
    DWORD id = 0;
    for (const PackItem& itm : dir.items) {
      AppendLe32(block, 0);
      AppendLe32(block, dataPos_[&itm]);
      AppendLe32(block, itm.size);
      AppendLe32(block, itm.time);
      AppendLe32(block, ++id);
      AppendLe32(block, itm.type);
      AppendLe32(block, 0);  // no keys
      AppendText(block, itm.name.c_str());
      AppendText(block, "");  // no description
    }
    // A block position is never 0 (that is the header), even for an empty block.
    pos = static_cast<DWORD>(out_.size());
    size = static_cast<DWORD>(block.size());
    out_.insert(out_.end(), block.begin(), block.end());
    return out_.size() <= 0xFFFFFFFFull || Fail(dir.name, "the archive would exceed 4 GB");
  }

  std::vector<BYTE> out_;
  std::unordered_map<const PackItem*, DWORD> dataPos_;
  DWORD newestTime_ = 0;
  DWORD longestDir_ = 0;
  DWORD longestItem_ = 0;
};

// A name as listed: control characters (and the backslash that separates the path) escaped.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\') {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ItemFileName(const CRezItm* itm) {
  char type[8];
  CRezMgr::TypeToString(itm->GetType(), type);
  std::string name = Printable(itm->GetName());
  if (type[0]) name += "." + Printable(type);
  return name;
}

void List(const CRezDir* dir, const std::string& prefix) {
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    char text[8];
    CRezMgr::TypeToString(type->GetType(), text);
    for (CRezItm* itm = dir->GetFirstItem(type); itm; itm = dir->GetNextItem(itm))
      std::printf("%s%s\t%s\t%u\n", prefix.c_str(), ItemFileName(itm).c_str(), Printable(text).c_str(),
                  itm->GetSize());
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    List(sub, prefix + Printable(sub->GetDirName()) + "\\");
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
  if (command == "pack") {
    if (argc < 4 || argc > 5) return Usage();
    if (!QelIsDirectory(argv[2])) {
      std::fprintf(stderr, "rezpack: %s: not a folder\n", argv[2]);
      return 1;
    }
    PackDir root;
    FolderReader reader(argv[2]);
    if (!reader.Read(&root)) return 1;
    Packer packer;
    return packer.Pack(root, argv[3], argc == 5 ? argv[4] : "") ? 0 : 1;
  }
  if (command == "list" || command == "extract") {
    if ((command == "list" && argc != 3) || (command == "extract" && argc != 5)) return Usage();
    CRezMgr mgr;
    if (!mgr.Open(argv[2])) {
      std::fprintf(stderr, "rezpack: %s: can't be opened as an archive\n", argv[2]);
      return 1;
    }
    if (command == "list") {
      // A list of part of a damaged archive would pass for the whole of it.
      if (!mgr.GetProblem().empty()) {
        std::fprintf(stderr, "rezpack: %s: damaged (%s)\n", argv[2], mgr.GetProblem().c_str());
        return 1;
      }
      List(mgr.GetRootDir(), "");
      return 0;
    }
    CRezItm* itm = mgr.GetRezItemByFileName(argv[3]);
    if (!itm) {
      std::fprintf(stderr, "rezpack: %s: no item %s\n", argv[2], argv[3]);
      return 1;
    }
    const BYTE* data = itm->GetSize() ? itm->Load() : nullptr;
    if (itm->GetSize() && !data) {
      std::fprintf(stderr, "rezpack: %s: item %s can't be read\n", argv[2], argv[3]);
      return 1;
    }
    static const BYTE kNothing = 0;
    if (!QelWriteFileAtomic(argv[4], data ? data : &kNothing, itm->GetSize(), QelFileAccess::Shared)) {
      std::fprintf(stderr, "rezpack: %s: can't be written\n", argv[4]);
      return 1;
    }
    return 0;
  }
  return Usage();
}
