/*
 * Resolves names written with backslashes or in the wrong case to paths that exist on disk, and
 * does file work with the result. Each public function resolves its name first and then makes
 * plain POSIX or stdio calls. Whole-file writes and copies share one pattern: the data goes to a
 * temporary file beside the target, is flushed, and only then gets the final name. Nothing is kept
 * between calls but a counter for temporary names.
 */
#include "platform/QelDiskName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` that equals `name` ignoring ASCII case, or "" when none does.
std::string FindCaseless(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string best;
  while (struct dirent* ent = ::readdir(dir)) {
    if (::strcasecmp(ent->d_name, name.c_str()) == 0) {
      // Several entries may differ only by case; take the smallest for a stable answer.
      if (best.empty() || std::strcmp(ent->d_name, best.c_str()) < 0) best = ent->d_name;
    }
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string QelResolveDiskName(const char* pName) {
  if (!pName) return std::string();
  std::string path(pName);
  std::replace(path.begin(), path.end(), '\\', '/');
  // An exact hit returns at once, so folders are scanned only for names missing as written.
  if (path.empty() || Exists(path)) return path;

  // Walk the components, fixing the case of each one that is missing.
  std::string result;
  // With data/title.jpg on disk, "DATA\Title.JPG" goes like this: "DATA" is missing, the scan
  // finds "data" and result becomes "data/"; then "data/Title.JPG" is missing, the scan finds
  // "title.jpg" and result ends as "data/title.jpg".
  size_t pos = 0;
  if (path[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool lost = false;  // once a component matches nothing, keep the rest as written
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string comp = path.substr(pos, slash - pos);
    if (!comp.empty()) {
      std::string candidate = result + comp;
      // Each component is tested behind the corrected prefix, not the one the caller wrote. Once
      // one is lost, nothing below it can exist, so further scans are pointless.
      if (!lost && comp != "." && comp != ".." && !Exists(candidate)) {
        std::string folder = result.empty() ? std::string(".") : result;
        std::string found = FindCaseless(folder, comp);
        if (!found.empty()) {
          candidate = result + found;
        } else {
          lost = true;
        }
      }
      result = candidate;
    }
    // Repeated and trailing slashes are copied through; only the last component without a slash
    // adds none.
    if (slash < path.size()) result += '/';
    pos = slash + 1;
  }
  return result;
}

FILE* QelFopen(const char* pName, const char* pMode) {
  if (!pName || !pMode) return nullptr;
  return std::fopen(QelResolveDiskName(pName).c_str(), pMode);
}

bool QelFileExists(const char* pName) {
  if (!pName) return false;
  return Exists(QelResolveDiskName(pName));
}

bool QelIsDirectory(const char* pName) {
  if (!pName) return false;
  struct stat st;
  return ::stat(QelResolveDiskName(pName).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> QelListDirectory(const char* pFolder, bool bMarkFolders) {
  std::vector<std::string> names;
  if (!pFolder) return names;
  std::string folder = QelResolveDiskName(pFolder);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (struct dirent* ent = ::readdir(dir)) {
    if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
    std::string name = ent->d_name;
    if (bMarkFolders) {
      struct stat st;
      std::string full = folder + "/" + name;
      // stat follows links, so a link to a folder is marked as a folder too.
      if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) name += '/';
    }
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool QelCreateDirectory(const char* pName, unsigned mode) {
  if (!pName || !*pName) return false;
  std::string path = QelResolveDiskName(pName);
  // Starting at 1 keeps the leading "/" of an absolute path from yielding an empty part. "a/b/c"
  // creates "a", "a/b" and "a/b/c" in turn.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the result must be checked
  // to be a folder.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

bool WriteAll(int fd, const void* pData, size_t nSize) {
  const char* p = static_cast<const char*>(pData);
  while (nSize > 0) {
    // write may take fewer bytes than asked, so the loop advances by what was taken; an
    // interrupted call is repeated.
    ssize_t n = ::write(fd, p, nSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    nSize -= static_cast<size_t>(n);
  }
  return true;
}

// Creates a temporary file of a new name beside the target; -1 when none can be made. Exclusive
// creation without following links: a name planted in the folder is never written through.
int CreateTempBeside(const std::string& path, mode_t mode, std::string* pTemp) {
  static std::atomic<unsigned> s_nCounter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[64];
    // Process id, random number and counter together make a clash unlikely between processes and
    // between threads. The longest suffix takes 26 bytes with its terminator.
    std::snprintf(suffix, sizeof suffix, ".%x%08x%04x.tmp", static_cast<unsigned>(::getpid()),
                  static_cast<unsigned>(random()), s_nCounter++ & 0xFFFFu);
    *pTemp = path + suffix;
    int fd = ::open(pTemp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a name already taken is worth another try; any other error would repeat, so it ends the
    // search.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes a folder's entries (a rename) to disk; file systems that cannot are not an error.
void SyncFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".".
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool QelWriteFileAtomic(const char* pName, const void* pData, size_t nSize, QelFileAccess access) {
  // Null data is accepted with size 0 and writes an empty file.
  if (!pName || (!pData && nSize)) return false;
  std::string path = QelResolveDiskName(pName);
  std::string tmp;
  // Shared files get what the umask leaves of 0666.
  int fd = CreateTempBeside(path, access == QelFileAccess::Private ? 0600 : 0666, &tmp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, pData, nSize);
  // The flush must come before the rename; otherwise a crash could leave the final name on a file
  // whose data never reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // The rename swaps the file in one step, so a reader sees the old content or the new. The target
  // gets the temporary file's mode, and a target that is a link is itself replaced.
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

bool QelDeleteFile(const char* pName) {
  if (!pName || !*pName) return false;
  return ::unlink(QelResolveDiskName(pName).c_str()) == 0;
}

FILE* QelFopenPrivateAppend(const char* pName) {
  if (!pName) return nullptr;
  // The mode counts only on creation; an existing file keeps its permissions.
  int fd = ::open(QelResolveDiskName(pName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "a");
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  if (!f) ::close(fd);
  return f;
}

bool QelReadWholeFile(const char* pName, std::vector<unsigned char>& out, size_t nMaxBytes) {
  out.clear();
  FILE* f = QelFopen(pName, "rb");
  if (!f) return false;
  bool ok = true;
  unsigned char buf[65536];
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    // Checked before the insert, so the vector never grows past the limit; a file of exactly
    // nMaxBytes passes.
    if (out.size() + n > nMaxBytes) {
      ok = false;
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

bool QelCreatePrivateDirectory(const char* pName) {
  if (!QelCreateDirectory(pName, 0700)) return false;
  std::string path = QelResolveDiskName(pName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Only the write bits of group and others are cleared: 0775 becomes 0755. Masking with 07777
  // drops the file type bits from st_mode.
  if (st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)))
    ::chmod(path.c_str(), st.st_mode & 07777 & ~static_cast<mode_t>(S_IWGRP | S_IWOTH));
  return true;
}

bool QelCopyFileNoReplace(const char* pSource, const char* pTarget) {
  if (!pSource || !pTarget || !*pTarget) return false;
  std::string source = QelResolveDiskName(pSource);
  std::string target = QelResolveDiskName(pTarget);
  // This early test spares a useless copy; the hard link below is what decides.
  if (::access(target.c_str(), F_OK) == 0) return false;
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // mkostemp fills in the X's in place. The temporary file sits beside the target because a hard
  // link cannot cross file systems.
  std::string tmp = target + ".XXXXXX";
  int out = ::mkostemp(&tmp[0], O_CLOEXEC);  // 0600
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the source and means success; a negative count is a read error.
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (ok && ::fsync(out) != 0) ok = false;
  if (::close(out) != 0) ok = false;
  // A hard link fails when the target exists, so a file that appeared meanwhile is kept.
  if (ok && ::link(tmp.c_str(), target.c_str()) != 0) ok = false;
  ::unlink(tmp.c_str());
  // After a successful link the file had two names, so removing the temporary one leaves the
  // target intact.
  return ok;
}
