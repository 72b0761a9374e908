// Fixtures for the archive tests: scratch folders, a hand-made archive image builder (for
// records a packer never writes) and the rezpack tool.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/rez/RezMgr.h"

namespace rezfix {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("vendaro-rez-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string RezpackPath() {
  const char* bin = std::getenv("VENDARO_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/bin/rezpack";
}

// Runs rezpack with the given arguments (each quoted); true when it exits with 0.
inline bool Rezpack(const std::vector<std::string>& args) {
  std::string cmd = "'" + RezpackPath() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// Builds an archive image record by record.
class ArchiveBuilder {
 public:
  ArchiveBuilder() : bytes_(CRezMgr::kHeaderSize, 0) {}

  // Appends raw bytes (item data or a block); returns their position.
  uint32_t Append(const std::string& data) {
    uint32_t pos = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return pos;
  }

  static std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
  }
  static std::string DirRecord(const std::string& name, uint32_t pos, uint32_t size) {
    return Le32(1) + Le32(pos) + Le32(size) + Le32(0) + name + std::string(1, '\0');
  }
  static std::string ItemRecord(const std::string& name, const char* type, uint32_t pos,
                                uint32_t size, uint32_t keys = 0) {
    std::string rec = Le32(0) + Le32(pos) + Le32(size) + Le32(0) + Le32(7) +
                      Le32(CRezMgr::StringToType(type)) + Le32(keys) + name + std::string(1, '\0') +
                      "desc" + std::string(1, '\0');
    for (uint32_t i = 0; i < keys && i < 4; ++i) rec += Le32(i);  // a large count overruns
    return rec;
  }

  // The finished image with the header pointing at the root block.
  std::string Finish(uint32_t rootPos, uint32_t rootSize, uint32_t version = 1) {
    std::string out(bytes_.begin(), bytes_.end());
    out[0] = 0x0D;
    out[63] = 0x0A;
    std::string title = "Test archive";
    title.resize(60, ' ');
    out.replace(64, 60, title);
    out[126] = 0x1A;
    out.replace(127, 4, Le32(version));
    out.replace(131, 4, Le32(rootPos));
    out.replace(135, 4, Le32(rootSize));
    out.replace(143, 4, Le32(static_cast<uint32_t>(out.size())));
    return out;
  }

 private:
  std::vector<char> bytes_;
};

// A whole archive: "SUB\A.TXT" holding "abc".
inline std::string SmallArchive() {
  ArchiveBuilder b;
  const uint32_t data = b.Append("abc");
  const std::string items = ArchiveBuilder::ItemRecord("A", "TXT", data, 3);
  const std::string root = ArchiveBuilder::DirRecord("SUB", b.Append(items), items.size());
  return b.Finish(b.Append(root), root.size());
}

// The whole tree as text, in enumeration order: one line per directory, type and item, with
// each item's size and bytes. Two archives holding the same tree give the same text.
inline void DumpDir(CRezDir* dir, const std::string& indent, std::string& out) {
  for (CRezType* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    char text[8];
    out += indent + "type " + CRezMgr::TypeToString(type->GetType(), text) + "\n";
    for (CRezItm* itm = dir->GetFirstItem(type); itm; itm = dir->GetNextItem(itm)) {
      BYTE* data = itm->Load();
      out += indent + "  " + itm->GetName() + " " + std::to_string(itm->GetSize()) + " [" +
             (data ? std::string(reinterpret_cast<char*>(data), itm->GetSize()) : "") + "]\n";
      itm->Unload();
    }
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    out += indent + "dir " + sub->GetDirName() + "\n";
    DumpDir(sub, indent + "  ", out);
  }
}

inline std::string Dump(CRezMgr& mgr) {
  std::string out;
  if (mgr.GetRootDir()) DumpDir(mgr.GetRootDir(), "", out);
  return out;
}

}  // namespace rezfix
