#include "engine/core/QelLocalizedText.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/QelString.h"
#include "engine/core/QelStringFormatter.h"

namespace {

const IQelLocalizedTextSource* s_pTextSource = nullptr;
const QelStringFormatter* s_pFormatter = nullptr;

}  // namespace

void QelSetLocalizedTextServices(const IQelLocalizedTextSource* pSource,
                                 const QelStringFormatter* pFormatter) {
  s_pTextSource = pSource;
  s_pFormatter = pFormatter;
}

bool FormatLocalizedTextFrom(const char* pszText, const CQelNamedVars* pVars, char* pBuffer,
                             int32_t nSize, const QelStringFormatter* pFormatter) {
  if (!pszText || !pBuffer || nSize <= 0 || !pFormatter) return false;
  // Texts are UTF-8, so that non-ASCII variables (shop and player names) come out as valid
  // UTF-8. A text that is not UTF-8 is taken one byte per code point.
  CQelString sFormat(pszText);
  if (sFormat.GetLength() == 0 && *pszText) sFormat.InsertAscii(pszText);
  std::unique_ptr<CQelString> pResult(pFormatter->Format(&sFormat, nullptr, pVars));
  if (!pResult) return false;
  // An empty result writes "" rather than leaving the default behind.
  pResult->CopyUtf8To(pBuffer, nSize);
  return true;
}

bool FormatLocalizedText(const char* pszKey, const CQelNamedVars* pVars, char* pBuffer,
                         int32_t nSize) {
  if (!s_pTextSource || !s_pFormatter || !pszKey || !pBuffer || nSize <= 0) return false;
  // The buffer's own text is the default; copy it, since the buffer is written again below.
  const void* pEnd = std::memchr(pBuffer, 0, static_cast<size_t>(nSize));
  std::string sDefault(pBuffer, pEnd ? static_cast<const char*>(pEnd) - pBuffer : nSize);
  const char* pszText = s_pTextSource->GetLocalizedText(pszKey, sDefault.c_str());
  // The store's answer is copied too: it may be the default itself.
  std::string sText(pszText ? pszText : sDefault.c_str());
  return FormatLocalizedTextFrom(sText.c_str(), pVars, pBuffer, nSize, s_pFormatter);
}
