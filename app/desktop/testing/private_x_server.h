// Test support: child processes the tests start, and the private Xvfb the
// desktop tests run against (the X11 desktop directly, Weston nested in it
// for the Wayland desktop).
//
// Invariants:
//  1. A child never outlives the test process, even one that ends at once
//     (_Exit): it gets SIGTERM when its parent goes. It holds none of the
//     test's descriptors but the one it is given, and its output is not
//     mixed into the test's.
//  2. A PrivateXServer is ready when made: Xvfb has written the display
//     number it chose (-displayfd), so no name is guessed or raced for.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace app::testing {

// Starts `argv` with `env` added to this process's environment, keeping
// descriptor `keep` open (-1: none).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int keep = -1);
// Sends `signal` to child `pid` and reaps it; sets `pid` to -1. Nothing for
// a pid of 0 or less.
void Stop(pid_t& pid, int signal = SIGTERM);

class PrivateXServer {
 public:
  // `xvfb`: the server's path; `screen`: WIDTHxHEIGHTxDEPTH; `arguments`:
  // more of Xvfb's own (such as "-extension", "MIT-SHM"). Aborts the test
  // program where Xvfb cannot start.
  PrivateXServer(const std::string& xvfb, const std::string& screen,
                 const std::vector<std::string>& arguments = {});
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer() { Kill(SIGTERM); }

  // The display name, ":N".
  const std::string& Name() const { return name_; }
  // Ends the server now with `signal`.
  void Kill(int signal) { Stop(pid_, signal); }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace app::testing
