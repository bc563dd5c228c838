#include "terminal/library/area_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace quibe::terminal {

namespace {

// The areas handed out in order to the workers, and which of them are read, in a ring of
// slots until the caller's thread has taken them.
class AreaQueue {
 public:
  // One slot more than the areas read ahead: the one taken last is still the caller's.
  AreaQueue(std::size_t areas, std::size_t ahead)
      : areas_(areas), ahead_(ahead), ring_(ahead + 1) {}

  // The next area to read, once its slot is free; none when every area is handed out or the
  // reading ends.
  std::optional<std::size_t> Claim() {
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [this] { return ended_ || next_ == areas_ || next_ < taken_ + ahead_; });
    if (ended_ || next_ == areas_) return std::nullopt;
    return next_++;
  }

  void Read(std::size_t area, std::exception_ptr fault) {
    {
      const std::lock_guard lock(mutex_);
      Slot& slot = ring_[area % ring_.size()];
      slot.fault = std::move(fault);
      slot.done = true;
    }
    read_.notify_one();
  }

  // Waits until the area is read; its fault comes out here.
  void WaitFor(std::size_t area) {
    std::unique_lock lock(mutex_);
    Slot& slot = ring_[area % ring_.size()];
    read_.wait(lock, [&slot] { return slot.done; });
    if (const std::exception_ptr fault = std::exchange(slot.fault, nullptr)) {
      std::rethrow_exception(fault);
    }
  }

  // The area is taken: the threads may read as far as AreasAhead a thread past it.
  void Taken(std::size_t area) {
    {
      const std::lock_guard lock(mutex_);
      ring_[area % ring_.size()].done = false;
      taken_ = area + 1;
    }
    roomFreed_.notify_one();
  }

  // No area more is handed out.
  void End() {
    {
      const std::lock_guard lock(mutex_);
      ended_ = true;
    }
    roomFreed_.notify_all();
  }

 private:
  struct Slot {
    bool done = false;
    std::exception_ptr fault;
  };

  std::mutex mutex_;
  std::condition_variable roomFreed_;
  std::condition_variable read_;
  const std::size_t areas_;
  const std::size_t ahead_;
  std::vector<Slot> ring_;
  std::size_t next_ = 0;   // the next area to hand out
  std::size_t taken_ = 0;  // the areas taken so far
  bool ended_ = false;
};

using ReadOne = std::function<void(std::size_t index, std::size_t slot)>;

void Work(const ReadOne& read, std::size_t slots, AreaQueue& queue) {
  while (const std::optional<std::size_t> area = queue.Claim()) {
    std::exception_ptr fault;
    try {
      read(*area, *area % slots);
    } catch (...) {
      fault = std::current_exception();
    }
    queue.Read(*area, std::move(fault));
  }
}

// The workers, started with every signal blocked (a thread takes its creator's mask), the
// caller's own mask left as it was. As many as can be started: none when no thread can be.
void StartWorkers(unsigned count, std::vector<std::thread>& workers, const ReadOne& read,
                  std::size_t slots, AreaQueue& queue) {
  sigset_t every;
  sigfillset(&every);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &every, &previous);
  try {
    while (workers.size() < count) {
      workers.emplace_back(Work, std::cref(read), slots, std::ref(queue));
    }
  } catch (const std::system_error&) {
    // Out of threads (a limit of the sysop's, say): the reading goes on with those started.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Ends the reading and waits for every worker, however the caller's thread leaves.
struct WorkersJoined {
  AreaQueue& queue;
  std::vector<std::thread>& workers;
  ~WorkersJoined() {
    queue.End();
    for (std::thread& worker : workers) worker.join();
  }
};

}  // namespace

unsigned AreaThreads() {
  unsigned count = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    count = static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  return std::clamp(count, 1u, MostAreaThreads);
}

std::size_t AreaSlots(unsigned threads) { return std::max(1u, threads) * AreasAhead + 1; }

void ReadAreasInOrder(std::size_t areas, unsigned threads, const ReadOne& read,
                      const ReadOne& take) {
  const std::size_t slots = AreaSlots(threads);
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, areas));
  AreaQueue queue(areas, slots - 1);
  std::vector<std::thread> workers;
  if (count > 1) StartWorkers(count, workers, read, slots, queue);
  if (workers.empty()) {
    for (std::size_t i = 0; i < areas; ++i) {
      read(i, i % slots);
      take(i, i % slots);
    }
    return;
  }
  const WorkersJoined joined{queue, workers};
  for (std::size_t i = 0; i < areas; ++i) {
    queue.WaitFor(i);
    queue.Taken(i);
    take(i, i % slots);
  }
}

}  // namespace quibe::terminal
