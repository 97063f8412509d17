/*
 * Starts child processes with fork and execv, and builds on them a virtual X server whose
 * constructor blocks until the server reports its display number through a pipe. Spawn prepares
 * the child between the fork and the exec. Stop signals and reaps it, and the server object keeps
 * the pid that links the two calls.
 */
#include "app/desktop/testing/private_x_server.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace app::testing {

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keep) close(fd);
  }
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);  // their notices are not ours
  }
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from the
  // parent.
  _exit(127);
}

void Stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

PrivateXServer::PrivateXServer(const std::string& xvfb, const std::string& screen,
                               const std::vector<std::string>& arguments) {
  int ready[2];
  if (pipe(ready) != 0) std::abort();
  std::vector<std::string> argv{xvfb,       "-displayfd", std::to_string(ready[1]),
                                "-screen",  "0",          screen,
                                "-noreset", "-nolisten",  "tcp"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_ = Spawn(argv, {}, ready[1]);
  // With the parent's write end closed, a server that dies without writing ends the read loop
  // below instead of blocking it.
  close(ready[1]);
  std::string number;
  char c = 0;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) std::abort();  // Xvfb could not start
  name_ = ":" + number;
}

}  // namespace app::testing
