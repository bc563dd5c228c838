/*
 * Reads a process's children from /proc, task by task, and queries the calling thread's signal
 * mask without changing it.
 */
#include "tests/host/process_state.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace quibe::testing {

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  // A process already gone then gives an empty list instead of an exception.
  std::error_code ignored;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
    std::FILE* list = std::fopen((task.path().string() + "/children").c_str(), "r");
    // A task can end between the listing and this open; it is passed over.
    if (list == nullptr) continue;
    for (int child = 0; std::fscanf(list, "%d", &child) == 1;) children.push_back(child);
    std::fclose(list);
  }
  return children;
}

bool EverySignalBlocked() {
  sigset_t mask;
  // With a null new set, SIG_BLOCK has no effect and the mask is only read.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (int number = 1; number < SIGRTMIN; ++number) {
    // 32 and 33 are the C library's own, which it never lets a program block.
    if (number == SIGKILL || number == SIGSTOP || number == 32 || number == 33) continue;
    if (sigismember(&mask, number) != 1) return false;
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    if (sigismember(&mask, number) != 1) return false;
  }
  return true;
}

}  // namespace quibe::testing
