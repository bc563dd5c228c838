#pragma once

#include <signal.h>

namespace quibe::common {

// With SIGCHLD ignored, as a BBS may hand it down, the kernel reaps a child itself and
// waitpid() could never tell how it ended; the default holds while one of these lives.
class ChildrenReported {
 public:
  ChildrenReported() {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, &saved_);
  }
  ~ChildrenReported() { sigaction(SIGCHLD, &saved_, nullptr); }
  ChildrenReported(const ChildrenReported&) = delete;
  ChildrenReported& operator=(const ChildrenReported&) = delete;

 private:
  struct sigaction saved_ = {};
};

}  // namespace quibe::common
