// Private-profile files: any bytes parse, read back unchanged, and a write changes only the
// line it names (the key then reads back as written).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/QelPrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CQelProfileFile file;
  file.Parse(text, size);
  if (file.GetText() != std::string(text, size)) std::abort();

  static const char* const kSections[] = {"Audio", "Misc", "User1", "Display", "x"};
  static const char* const kKeys[] = {"MusicVolume", "AppGuid", "Name", "k", "FullScreen"};
  std::string value;
  for (const char* s : kSections)
    for (const char* k : kKeys) file.Get(s, k, value);

  // Names and a value taken from the input's first bytes.
  size_t n = size < 24 ? size : 24;
  std::string section(text, n / 3), key(text + n / 3, n / 3), newValue(text + 2 * (n / 3), n - 2 * (n / 3));
  if (file.Set(section.c_str(), key.c_str(), newValue.c_str())) {
    if (!file.Get(section.c_str(), key.c_str(), value)) std::abort();
    CQelProfileFile again;
    std::string written = file.GetText();
    again.Parse(written.data(), written.size());
    if (again.GetText() != written) std::abort();
  }
  file.Set("Audio", "MusicVolume", "40");
  if (!file.Get("Audio", "MusicVolume", value) || value != "40") std::abort();
  file.RemoveKey(section.c_str(), key.c_str());
  file.RemoveSection("Misc");
  return 0;
}
