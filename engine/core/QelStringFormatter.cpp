#include "engine/core/QelStringFormatter.h"

#include <new>

#include "engine/core/QelLog.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/core/QelStringLocalizer.h"

QelStringFormatter g_QelStringFormatter(nullptr, nullptr);

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

int HexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// An escape's value goes in as one code point; a value beyond Unicode would make the whole
// text fail to convert to UTF-8, so it becomes U+FFFD.
void AppendEscapeValue(CQelString* pOutput, uint32_t nValue) {
  pOutput->AppendChar(nValue > 0x10FFFF ? kReplacement : nValue);
}

}  // namespace

QelStringFormatter::QelStringFormatter(const CQelStringLocalizer* pLocalizer, CQelLog* pLog)
    : m_pLocalizer(pLocalizer), m_pLog(pLog) {
  if (m_pLocalizer) const_cast<CQelStringLocalizer*>(m_pLocalizer)->AddRef();
}

QelStringFormatter::~QelStringFormatter() {
  if (m_pLocalizer) const_cast<CQelStringLocalizer*>(m_pLocalizer)->Release();
  if (m_pOther) m_pOther->Release();
}

void QelStringFormatter::AppendVariable(const CQelString& sName, const CQelString& sFormat,
                                        CQelString* pOutput, const CQelNamedVars* pVars) const {
  const CQelNamedVarBase* pVar = pVars->Find(&sName);
  if (!pVar) {
    if (m_pLog) {
      // A text that does not convert leaves its copy untouched: start both empty.
      char szName[256] = "";
      char szFormat[1024] = "";
      sName.CopyUtf8To(szName, sizeof(szName));
      sFormat.CopyUtf8To(szFormat, sizeof(szFormat));
      // Kept as the log's last message too, also while the log is closed.
      m_pLog->PrintfKeepLast(
          "QelStringFormatter::Format : Warning, variable not found! variable name = %s format "
          "string = %s\n",
          szName, szFormat);
    }
    return;
  }
  // The variable's kind is told by its class name.
  const CQelString& sClass = pVar->GetClassName();
  if (sClass.Compare(&CQelNamedVarInt32::StaticClassName()) == 0) {
    pOutput->InsertInt32(static_cast<const CQelNamedVarInt32*>(pVar)->GetValue());
  } else if (sClass.Compare(&CQelNamedVarQelString::StaticClassName()) == 0) {
    pOutput->Insert(&static_cast<const CQelNamedVarQelString*>(pVar)->GetValue());
  }
}

CQelString* QelStringFormatter::Format(const CQelString* pFormat, CQelString* pOutput,
                                       const CQelNamedVars* pVars) const {
  if (!pFormat) return nullptr;
  const int32_t nLength = pFormat->GetLength();
  if (!pOutput) {
    pOutput = new (std::nothrow) CQelString(nLength * 2 + 16);
    if (!pOutput) return nullptr;
  }
  if (nLength == 0) {
    pOutput->Clear();
    return pOutput;
  }

  enum { kPlain, kEscape, kHex, kOctal } eEscape = kPlain;
  uint32_t nValue = 0;
  bool bInField = false;
  uint32_t nKind = 0;
  bool bNameBegun = false;
  bool bNameEnded = false;
  CQelString sName;

  for (int32_t i = 0; i < nLength; ++i) {
    const uint32_t c = pFormat->GetAt(i);
    if (c == 0) break;
    // Beyond ASCII: copied as it is, in any state.
    if (c > 127) {
      pOutput->AppendChar(c);
      continue;
    }
    // A number escape ends at its first non-digit, which is then read normally.
    if (eEscape == kHex) {
      const int nDigit = HexValue(c);
      if (nDigit >= 0) {
        nValue = nValue * 16 + static_cast<uint32_t>(nDigit);
        continue;
      }
      AppendEscapeValue(pOutput, nValue);
      eEscape = kPlain;
    } else if (eEscape == kOctal) {
      if (c >= '0' && c <= '7') {
        nValue = nValue * 8 + (c - '0');
        continue;
      }
      AppendEscapeValue(pOutput, nValue);
      eEscape = kPlain;
    } else if (eEscape == kEscape) {
      eEscape = kPlain;
      const uint32_t nLower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
      switch (nLower) {
        case 'a': pOutput->AppendChar(7); continue;
        case 'b': pOutput->AppendChar(8); continue;
        case 'f': pOutput->AppendChar(12); continue;
        case 'n': pOutput->AppendChar(10); continue;
        case 'r': pOutput->AppendChar(13); continue;
        case 't': pOutput->AppendChar(9); continue;
        case 'v': pOutput->AppendChar(11); continue;
        case 'x': eEscape = kHex; nValue = 0; continue;
        default: break;
      }
      // A decimal digit only opens an octal escape; it is not one of its digits.
      if (c >= '0' && c <= '9') {
        eEscape = kOctal;
        nValue = 0;
      } else {
        pOutput->AppendChar(c);
      }
      continue;
    }

    if (c == '\\') {
      eEscape = kEscape;
      continue;
    }
    if (!bInField) {
      if (c == '{') {
        // The next code point is the field's kind; a "{" at the very end ends the text.
        if (i + 1 >= nLength || pFormat->GetAt(i + 1) == 0) break;
        nKind = pFormat->GetAt(++i);
        bInField = true;
        bNameBegun = bNameEnded = false;
        sName.Clear();
      } else {
        pOutput->AppendChar(c);
      }
      continue;
    }
    if (c == '}') {
      if (nKind == '$' && pVars) AppendVariable(sName, *pFormat, pOutput, pVars);
      bInField = false;
      continue;
    }
    if (nKind == '$') {
      if (c > 32) {
        if (!bNameEnded) {
          sName.AppendChar(c);
          bNameBegun = true;
        }
      } else if (bNameBegun) {
        bNameEnded = true;
      }
    }
  }
  return pOutput;
}
