// A fresh folder below the system's temporary folder, removed with everything in it at the end
// of the test; and the user folders (data, configuration, program) pointed into one.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/QelProgramFolder.h"
#include "platform/QelSpecialFolder.h"

class TempFolder {
 public:
  TempFolder() {
    static int s_counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("vendaro-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++s_counter));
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
