/*
 * Keeps registry values in one INI file, with the key path as section and the value name as key.
 * Each call loads the file again, so it sees what was last saved.
 */
#include "platform/QelRegistry.h"

#include "platform/QelDiskName.h"
#include "platform/QelPrivateProfile.h"
#include "platform/QelSpecialFolder.h"

namespace {

const char kRegistryFolder[] = "Pymora/Vendaro/";

}  // namespace

std::string QelGetRegistryFile() {
  std::string config = QelGetConfigHome();
  // The parts are joined without a separator, so this relies on the configuration folder ending in
  // "/".
  return config.empty() ? std::string() : config + kRegistryFolder + "registry.ini";
}

bool QelReadRegistryString(const char* pKeyPath, const char* pValueName, std::string& out) {
  std::string name = QelGetRegistryFile();
  CQelProfileFile file;
  if (name.empty() || !QelLoadProfileFile(name.c_str(), file)) return false;
  return file.Get(pKeyPath, pValueName, out);
}

bool QelWriteRegistryString(const char* pKeyPath, const char* pValueName, const char* pText) {
  std::string config = QelGetConfigHome();
  if (config.empty() || !QelCreatePrivateDirectory((config + kRegistryFolder).c_str())) return false;
  std::string name = QelGetRegistryFile();
  CQelProfileFile file;
  // A failed load ends the call, so existing values are not replaced by a nearly empty file.
  if (!QelLoadProfileFile(name.c_str(), file) || !file.Set(pKeyPath, pValueName, pText)) return false;
  return QelSaveProfileFile(name.c_str(), file);
}
