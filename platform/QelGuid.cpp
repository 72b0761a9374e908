/*
 * Builds a GUID from system random bytes, gathered in full before the two marker fields are set.
 */
#include "platform/QelGuid.h"

#include <sys/random.h>

#include <cstring>

bool QelCreateGuid(GUID* pGuid) {
  if (!pGuid) return false;
  uint8_t b[16];
  size_t nGot = 0;
  while (nGot < sizeof b) {
    // getrandom may return fewer bytes than asked.
    const ssize_t n = getrandom(b + nGot, sizeof b - nGot, 0);
    if (n <= 0) {
      std::memset(pGuid, 0, sizeof *pGuid);
      return false;
    }
    nGot += size_t(n);
  }
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // variant 1
  // Built by shifts, so bytes 12 34 56 78 give 0x12345678 on any byte order.
  pGuid->Data1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  pGuid->Data2 = uint16_t(b[4] << 8 | b[5]);
  pGuid->Data3 = uint16_t(b[6] << 8 | b[7]);
  std::memcpy(pGuid->Data4, b + 8, 8);
  return true;
}
