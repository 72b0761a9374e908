// Number-format objects owned by the localizer. Their text fields stay empty and nothing reads
// them: numbers are written as plain decimal text.
#pragma once

#include "engine/core/QelObject.h"
#include "engine/core/QelString.h"

class CQelStringNumberFormatInfo : public CQelObject {
  QEL_DECLARE_CLASS_NAME()

 public:
  const CQelString* ToString() const override { return nullptr; }
  uint32_t GetHashCode() const override { return 0; }
  int32_t CompareTo(const CQelObject*) const override { return 0; }
  // The format's own operation; every format answers 0.
  virtual int32_t GetFormatCode() const = 0;
};

class CQelStringNumberFormatInfoNormal : public CQelStringNumberFormatInfo {
  QEL_DECLARE_CLASS_NAME()

 public:
  int32_t GetFormatCode() const override { return 0; }

 private:
  CQelString m_aText[6];
};

class CQelStringNumberFormatInfoCurrency : public CQelStringNumberFormatInfoNormal {
  QEL_DECLARE_CLASS_NAME()
};

class CQelStringNumberFormatInfoHex : public CQelStringNumberFormatInfo {
  QEL_DECLARE_CLASS_NAME()

 public:
  int32_t GetFormatCode() const override { return 0; }

 private:
  CQelString m_aText[4];
};
