// A fresh folder below the system's temporary folder, removed with everything in it at the end
// of the test; a fresh empty file there; and the user folders (data, configuration, program)
// pointed into a temporary folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/QelProgramFolder.h"
#include "platform/QelSpecialFolder.h"

// A name below the system's temporary folder that no other test uses: "<prefix>-<random>-<n>".
inline std::filesystem::path UniqueTempPath(const std::string& prefix) {
  static int s_counter = 0;
  return std::filesystem::temp_directory_path() /
         (prefix + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++s_counter));
}

// Creates an empty file under a fresh temporary name and returns that name; the caller removes it.
inline std::string MakeTempFile(const std::string& prefix) {
  const std::string path = UniqueTempPath(prefix).string();
  std::ofstream(path, std::ios::binary);
  return path;
}

class TempFolder {
 public:
  TempFolder() {
    m_path = UniqueTempPath("vendaro");
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of a name inside, with "/" between.
  std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }
  std::string str() const { return m_path.string() + "/"; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_path;
};

// The data folder ("data/"), the configuration folder ("config/") and the program folder
// ("program/") inside a temporary folder for the test's life: nothing reaches the real home.
class ScopedUserFolders {
 public:
  ScopedUserFolders() {
    std::filesystem::create_directories(m_root / "program");
    QelSetUserFolderRoots(m_root / "data", m_root / "config");
    QelSetProgramFolder(m_root / "program");
  }
  ~ScopedUserFolders() {
    QelSetUserFolderRoots("", "");
    QelSetProgramFolder("");
  }
  const TempFolder& Root() const { return m_root; }
  std::string Data() const { return m_root / "data/"; }
  std::string Program() const { return m_root / "program/"; }

 private:
  TempFolder m_root;
};
