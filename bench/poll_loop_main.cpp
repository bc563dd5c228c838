// The idle reference: a process that does nothing but wake up as often as a waiting quibe
// does (one poll time-out a tick), so the cost of the wake-ups alone can be told apart.
//   quibe-bench-poll-loop [MILLISECONDS]
#include <poll.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int wait = argc > 1 ? std::atoi(argv[1]) : 55;
  for (;;) poll(nullptr, 0, wait > 0 ? wait : 55);
}
