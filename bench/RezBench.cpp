/*
 * Builds an archive of 10000 items in memory and times two operations on it: finding an item by
 * its file-name path, and opening the archive. Both benchmarks share one image, built on first use
 * before either timed loop begins and constant afterwards. The lookup opens it once and walks
 * round the list of paths kept beside the image, while the opening makes a new manager in each
 * pass.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rez/RezMgr.h"

namespace {

// Writes the low byte first whatever the byte order of the host: 0x0102 becomes 02 01 00 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// An archive image of 100 directories of 100 PNG items each (1 byte of data per item).
struct Archive {
  std::string image;
  std::vector<std::string> paths;  // every item as a file name, in a scattered order

  Archive() {
    image.assign(CRezMgr::kHeaderSize, '\0');
    // All the items point at this one byte, which keeps the image small.
    const uint32_t dataPos = static_cast<uint32_t>(image.size());
    image += 'x';
    std::string root;
    for (int d = 0; d < 100; ++d) {
      std::string block;
      for (int i = 0; i < 100; ++i) {
        // 37 shares no factor with 1000, so the 100 names in a directory are distinct but out of
        // order: i = 28 gives FRAME36.
        std::string name = "FRAME" + std::to_string(i * 37 % 1000);
        // The leading 0 marks an item, where the directory records in the root start with 1.
        // Position and size come next.
        block += Le32(0) + Le32(dataPos) + Le32(1) + Le32(0) + Le32(0) +
                 Le32(CRezMgr::StringToType("PNG")) + Le32(0) + name + '\0' + '\0';
        char path[64];
        // The two-digit directory number must match the padded name written into the root record
        // below, or the path would name no directory.
        std::snprintf(path, sizeof(path), "SET%02d\\%s.PNG", d, name.c_str());
        paths.push_back(path);
      }
      // The position is taken before the block is appended, so it is the block's own start.
      uint32_t pos = static_cast<uint32_t>(image.size());
      image += block;
      root += Le32(1) + Le32(pos) + Le32(static_cast<uint32_t>(block.size())) + Le32(0) + "SET" +
              (d < 10 ? "0" : "") + std::to_string(d) + '\0';
    }
    // The root comes last because its records hold the positions of the blocks. The header is
    // filled in after that, four bytes replacing four, so no recorded position shifts.
    uint32_t rootPos = static_cast<uint32_t>(image.size());
    image += root;
    image[0] = 0x0D;
    image[63] = 0x0A;
    image[126] = 0x1A;
    image.replace(127, 4, Le32(1));
    image.replace(131, 4, Le32(rootPos));
    image.replace(135, 4, Le32(static_cast<uint32_t>(root.size())));
    // A fixed scatter, the same in each run: entry 1 swaps with 7919, entry 2 with 5838.
    // Successive lookups thus jump between directories.
    for (size_t i = 0; i < paths.size(); ++i) std::swap(paths[i], paths[i * 7919 % paths.size()]);
  }
};

const Archive& TheArchive() {
  static const Archive archive;
  return archive;
}

}  // namespace

// Item lookup by file-name path in an archive of 10000 items.
static void BM_RezLookupByFileName(benchmark::State& state) {
  const Archive& a = TheArchive();
  CRezMgr mgr;
  if (!mgr.OpenFromMemory(a.image.data(), a.image.size())) state.SkipWithError("open failed");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mgr.GetRezItemByFileName(a.paths[i].c_str()));
    if (++i == a.paths.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RezLookupByFileName);

// Opening the same archive: reading and hashing its whole directory tree.
static void BM_RezOpen10000Items(benchmark::State& state) {
  const Archive& a = TheArchive();
  for (auto _ : state) {
    CRezMgr mgr;
    // The manager lives for one pass, so tearing down its tree is timed along with building it.
    benchmark::DoNotOptimize(mgr.OpenFromMemory(a.image.data(), a.image.size()));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RezOpen10000Items)->Unit(benchmark::kMillisecond);
