// qvfdump: prints what an info store holds after loading info files: every section's entries
// in order, as "[type]" followed by "key=value" lines. Values are written with the text form's
// escapes, so the output reads back as the same store.
//
//   qvfdump [-r ARCHIVE] [-m METAFILE] NAME...
//
// With -r the names are items of the archive (a packed file or a folder), for example
// "info\game.qvf"; with -m each name is a block of the meta file. Several names load into one
// store, as the game loads them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QelInfo.h"
#include "engine/core/QelLog.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "platform/QelDiskName.h"

namespace {

std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '#': out += "\\#"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      case 11: out += "\\v"; break;
      case 12: out += "\\f"; break;
      default: out += *p;
    }
  }
  return out;
}

// Entries and pairs in the store: what a load added shows in the count.
size_t CountContent(const CQelInfo& info) {
  size_t n = 0;
  for (CQelInfoSection* s = info.GetFirstSection(); s; s = s->GetNextSection())
    for (CQelInfoEntry* e = s->GetFirstEntry(); e; e = e->GetNextEntry()) {
      ++n;
      for (CQelInfoPair* p = e->GetFirstPair(); p; p = p->GetNextPair()) ++n;
    }
  return n;
}

int Usage() {
  std::fprintf(stderr, "usage: qvfdump [-r ARCHIVE] [-m METAFILE] NAME...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* archive = nullptr;
  const char* meta = nullptr;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      archive = argv[++i];
    } else if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc) {
      meta = argv[++i];
    } else if (argv[i][0] == '-') {
      return Usage();
    } else {
      names.push_back(argv[i]);
    }
  }
  if (names.empty()) return Usage();

  // The store's load lines (and the reasons of failures) go to stderr, and the tool's own lines
  // through the same log: two writers on one redirected stderr would write over each other.
  g_Log.Open("/dev/stderr", true, false);
  CRezMgr rezMgr;
  CQelRezWrapRezMgr rez(&rezMgr);
  if (archive && !rezMgr.Open(archive)) {
    g_Log.Printf("qvfdump: can't open archive %s\n", archive);
    return 1;
  }
  // The store looks a bare file name up in the program's folder; the author means the working
  // folder. (Names inside an archive and block names are taken as written.)
  auto onDisk = [&](const char* name) {
    std::string path = name;
    if (!archive && path.find_first_of("/\\") == std::string::npos) path = "./" + path;
    return path;
  };
  const std::string metaPath = meta ? onDisk(meta) : std::string();
  CQelInfo info;
  info.SetLog(&g_Log);
  int result = 0;
  for (const char* name : names) {
    std::string path = meta ? std::string(name) : onDisk(name);
    if (!meta && (archive ? rezMgr.GetDir(name) && !rezMgr.GetRezItemByFileName(name)
                          : QelIsDirectory(path.c_str()))) {
      g_Log.Printf("qvfdump: %s is a folder, not an info file\n", name);
      result = 1;
      continue;
    }
    const size_t before = CountContent(info);
    if (!info.Load(path.c_str(), archive ? &rez : nullptr, meta ? metaPath.c_str() : nullptr)) {
      g_Log.Printf("qvfdump: can't load %s\n", name);
      result = 1;
    } else if (CountContent(info) == before) {
      g_Log.Printf("qvfdump: %s holds nothing that reads as info file text\n", name);
      result = 1;
    }
  }
  for (CQelInfoSection* s = info.GetFirstSection(); s; s = s->GetNextSection()) {
    for (CQelInfoEntry* e = s->GetFirstEntry(); e; e = e->GetNextEntry()) {
      std::printf("[%s]\n", Escape(s->GetType()).c_str());
      for (CQelInfoPair* p = e->GetFirstPair(); p; p = p->GetNextPair())
        std::printf("%s=%s\n", Escape(p->GetKey()).c_str(), Escape(p->GetValue()).c_str());
    }
  }
  g_Log.Close();
  return result;
}
