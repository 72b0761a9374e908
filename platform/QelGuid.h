// New GUIDs: 16 random bytes from the system in the version-4 layout.
#pragma once

#include <cstdint>

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

// False (and the GUID zeroed) when the system gives no random bytes.
bool QelCreateGuid(GUID* pGuid);
