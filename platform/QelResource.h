// Program resources. The executable carries no resource section on Linux; instead a table of
// named blobs (linked into the program or registered at run time, for instance by tests) stands
// in for it. Names and types compare ignoring ASCII case, as resource names do.
#pragma once

#include <cstddef>

#include "platform/QelTypes.h"

// Registers a blob under a name and type; the data are not copied and must outlive the table
// entry. A later registration of the same name and type replaces the earlier one. False for a
// null name, type or data.
bool QelAddResource(const char* pName, const char* pType, const void* pData, size_t nSize);

// Removes a registration; true when one was removed.
bool QelRemoveResource(const char* pName, const char* pType);

// Finds a resource of the module (there is only the program's own table; the module handle is
// not interpreted). True with its data and size; false when there is no such resource.
bool QelFindResource(HMODULE hModule, const char* pName, const char* pType, const void** ppData,
                     size_t* pSize);
