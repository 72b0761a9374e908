/*
 * Starts a child program and later collects how it ended. The handle is the process id, and
 * waiting releases it, so wait once for each started program.
 */
#include "platform/QelProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

int64_t QelStartProcess(const std::vector<std::string>& argv, const std::string& sOutputFile) {
  if (argv.empty() || argv[0].empty()) return 0;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  // The child opens the file as descriptor 1; its standard error stays the caller's.
  bool bOk = sOutputFile.empty() || posix_spawn_file_actions_addopen(&actions, 1, sOutputFile.c_str(),
                                                                     O_WRONLY | O_CREAT | O_APPEND, 0644) == 0;
  pid_t pid = 0;
  bOk = bOk && posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return bOk && pid > 0 ? int64_t(pid) : 0;
}

int QelWaitProcess(int64_t nHandle) {
  if (nHandle <= 0) return -1;
  int nStatus = 0;
  pid_t r;
  do {
    // A signal handled in this process can interrupt the wait, which is then taken up again.
    r = waitpid(pid_t(nHandle), &nStatus, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid_t(nHandle)) return -1;
  if (WIFEXITED(nStatus)) return WEXITSTATUS(nStatus);
  // This follows the shell convention: ended by signal 9 gives 137.
  if (WIFSIGNALED(nStatus)) return 128 + WTERMSIG(nStatus);
  return -1;
}
