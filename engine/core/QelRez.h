// The reader interface through which library code reads archive items without knowing the
// archive manager.
#pragma once

class CQelRez {
 public:
  virtual ~CQelRez() = default;
  // Reads the item pName. With a null ppBuffer only the item's size is reported through pSize.
  // Otherwise up to *pSize bytes (-1: the whole item) are read into *ppBuffer, which is
  // allocated for the caller when null; the amount read is stored through pSize. A full name
  // is returned through ppFullName / pFullNameSize when asked. True on success.
  virtual bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char** ppFullName,
                        int* pFullNameSize) = 0;
};
