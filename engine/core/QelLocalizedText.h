// The localised-text fetch: a text key is looked up in the main info store ("string" entries,
// matched by "ID", text in "val") and formatted with named variables into a byte buffer.
#pragma once

#include <cstdint>

class CQelNamedVars;
class QelStringFormatter;

// The info store's side of the fetch.
class IQelLocalizedTextSource {
 public:
  virtual ~IQelLocalizedTextSource() = default;
  // The "val" of the "string" entry whose "ID" matches pszKey ignoring case, else pszDefault.
  // The result stays valid until the store changes.
  virtual const char* GetLocalizedText(const char* pszKey, const char* pszDefault) const = 0;
};

// Puts any info store with GetString(type, match key, match value, key, default, ignore case)
// behind the source interface: CQelInfoTextSourceT<CQelInfo> source(&info).
template <class TInfo>
class CQelInfoTextSourceT : public IQelLocalizedTextSource {
 public:
  explicit CQelInfoTextSourceT(TInfo* pInfo) : m_pInfo(pInfo) {}
  const char* GetLocalizedText(const char* pszKey, const char* pszDefault) const override {
    return m_pInfo ? m_pInfo->GetString("string", "ID", pszKey, "val", pszDefault, true)
                   : pszDefault;
  }

 private:
  TInfo* m_pInfo;
};

// The service-table slots the fetch reads; the start-up fills them (null clears them).
void QelSetLocalizedTextServices(const IQelLocalizedTextSource* pSource,
                                 const QelStringFormatter* pFormatter);

// Formats the text of pszKey (or, for a key that is not found, the buffer's own text) into the
// buffer: UTF-8 in, UTF-8 out, cut to fit at a character boundary. False without a registered
// store or formatter, for a null buffer or key, or when formatting fails.
bool FormatLocalizedText(const char* pszKey, const CQelNamedVars* pVars, char* pBuffer,
                         int32_t nSize);

// The formatting half of the fetch, for a text already looked up.
bool FormatLocalizedTextFrom(const char* pszText, const CQelNamedVars* pVars, char* pBuffer,
                             int32_t nSize, const QelStringFormatter* pFormatter);
