// UTF-8 to code points and back through CQelString: any input must be handled safely, and
// input that decodes must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QelString.h"
#include "engine/core/QelUtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // The string takes terminated text: stop at the first zero byte.
  std::string sText(reinterpret_cast<const char*>(pData), nSize);
  sText.resize(std::strlen(sText.c_str()));

  CQelString s(sText.c_str());
  const bool bDecoded = s.GetLength() > 0;
  std::vector<char> aOut(sText.size() + 1);
  if (bDecoded) {
    if (!s.ToUtf8(aOut.data(), static_cast<int32_t>(aOut.size()))) std::abort();
    if (sText != aOut.data()) std::abort();
  }

  // The plain-buffer helpers agree with the string about what decodes.
  std::vector<uint32_t> aCells(sText.size() + 1);
  const bool bHelper = Utf8ToUtf32(sText.c_str(), aCells.data(), static_cast<int32_t>(aCells.size()), false);
  if (!sText.empty() && bHelper != bDecoded) std::abort();
  std::vector<uint16_t> aUnits(sText.size() + 1);
  Utf8ToUtf16(sText.c_str(), aUnits.data(), static_cast<int32_t>(aUnits.size()), true);

  // Cut copies at every size stay terminated and never split a character.
  for (int32_t nCut = 1; bDecoded && nCut <= static_cast<int32_t>(sText.size()) && nCut < 64; ++nCut) {
    std::vector<char> aSmall(static_cast<size_t>(nCut), 'Z');
    s.CopyUtf8To(aSmall.data(), nCut);
    CQelString back(aSmall.data());
    if (aSmall[0] && back.GetLength() == 0) std::abort();
  }

  // The same bytes as single-byte text, inserted into the middle of the decoded string.
  CQelString t("ab");
  t.InsertAscii(sText.c_str(), 1);
  t.InsertUtf8(sText.c_str(), 1);
  t.CopyAsciiTo(aOut.data(), static_cast<int32_t>(aOut.size()));
  return 0;
}
