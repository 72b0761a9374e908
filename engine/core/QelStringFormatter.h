// QelStringFormatter: fills "{$name}" fields from named variables and turns backslash escapes
// into characters.
#pragma once

#include "engine/core/QelObject.h"

class CQelLog;
class CQelNamedVars;
class CQelString;
class CQelStringLocalizer;

class QelStringFormatter {
 public:
  // Holds a reference on the localizer (may be null) for its life; pLog (may be null) gets a
  // warning for every variable that is not found.
  QelStringFormatter(const CQelStringLocalizer* pLocalizer, CQelLog* pLog);
  ~QelStringFormatter();
  QelStringFormatter(const QelStringFormatter&) = delete;
  QelStringFormatter& operator=(const QelStringFormatter&) = delete;

  // Appends the formatted text to pOutput, or to a new string owned by the caller when pOutput
  // is null; an empty format clears the output. Null for a null format.
  CQelString* Format(const CQelString* pFormat, CQelString* pOutput,
                     const CQelNamedVars* pVars) const;

 private:
  void AppendVariable(const CQelString& sName, const CQelString& sFormat, CQelString* pOutput,
                      const CQelNamedVars* pVars) const;

  const CQelStringLocalizer* m_pLocalizer;
  CQelObject* m_pOther = nullptr;  // a second object reference; none is ever given
  CQelLog* m_pLog;
};

// The engine's global formatter: no localizer, no log.
extern QelStringFormatter g_QelStringFormatter;
