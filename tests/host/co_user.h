#pragma once

#include <sys/types.h>

#include <functional>

namespace quibe::testing {

// nobody: another user of the machine, with no rights of the test's (root's) own.
inline constexpr uid_t CoUserId = 65534;

// Whether the test can become another user (it runs as root).
bool CanActAsCoUser();

// A process of the co-user, doing what a hostile user of the same machine does: act runs in
// a child that has given up root for good (groups, group and user all nobody's), and its
// return is the child's exit status. It runs until it returns or Stop().
class CoUser {
 public:
  explicit CoUser(const std::function<int()>& act);
  ~CoUser();
  CoUser(const CoUser&) = delete;
  CoUser& operator=(const CoUser&) = delete;

  // Waits for act to return: its status; -1 when the child was killed or could not switch.
  int Wait();
  // Ends a child that does not end by itself (a swapper's endless loop) and reaps it.
  void Stop();

 private:
  pid_t pid_ = -1;
};

// Runs act as the co-user and waits for it: its status.
int AsCoUser(const std::function<int()>& act);

}  // namespace quibe::testing
