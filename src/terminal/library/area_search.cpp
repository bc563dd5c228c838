#include "terminal/library/area_search.h"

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
#include <utility>

namespace quibe::terminal {

namespace {

AreaFound SearchOne(const SearchedArea& area, const AreaReader::Finds& finds) {
  AreaFound found;
  AreaReader reader;
  if (!reader.Open(area.directory, area.listing, found.error)) return found;
  found.read = true;
  for (AreaEntry entry; reader.NextFound(entry, finds);) found.rows.push_back(std::move(entry));
  return found;
}

// The areas handed out in order to the workers, and what each found, held in a ring until
// the caller's thread takes it.
class SearchQueue {
 public:
  SearchQueue(std::size_t areas, std::size_t ahead) : areas_(areas), ring_(ahead) {}

  // The next area to read, once there is room for it; none when every area is handed out
  // or the search ends.
  std::optional<std::size_t> Claim() {
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock,
                    [this] { return ended_ || next_ == areas_ || next_ < taken_ + ring_.size(); });
    if (ended_ || next_ == areas_) return std::nullopt;
    return next_++;
  }

  void Found(std::size_t area, AreaFound found, std::exception_ptr fault) {
    {
      const std::lock_guard lock(mutex_);
      Slot& slot = ring_[area % ring_.size()];
      slot.found = std::move(found);
      slot.fault = std::move(fault);
      slot.done = true;
    }
    found_.notify_one();
  }

  // What the area found, once it is read; areas are taken in order.
  AreaFound Take(std::size_t area) {
    std::unique_lock lock(mutex_);
    Slot& slot = ring_[area % ring_.size()];
    found_.wait(lock, [&slot] { return slot.done; });
    slot.done = false;
    taken_ = area + 1;
    AreaFound found = std::move(slot.found);
    const std::exception_ptr fault = std::exchange(slot.fault, nullptr);
    lock.unlock();
    roomFreed_.notify_one();
    if (fault) std::rethrow_exception(fault);
    return found;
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
    AreaFound found;
    std::exception_ptr fault;
  };

  std::mutex mutex_;
  std::condition_variable roomFreed_;
  std::condition_variable found_;
  const std::size_t areas_;
  std::vector<Slot> ring_;
  std::size_t next_ = 0;   // the next area to hand out
  std::size_t taken_ = 0;  // the areas taken so far
  bool ended_ = false;
};

void Work(const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
          SearchQueue& queue) {
  while (const std::optional<std::size_t> area = queue.Claim()) {
    AreaFound found;
    std::exception_ptr fault;
    try {
      found = SearchOne(areas[*area], finds);
    } catch (...) {
      fault = std::current_exception();
    }
    queue.Found(*area, std::move(found), std::move(fault));
  }
}

// The workers, started with every signal blocked (a thread takes its creator's mask), the
// caller's own mask left as it was. As many as can be started: none when no thread can be.
void StartWorkers(unsigned count, std::vector<std::thread>& workers,
                  const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
                  SearchQueue& queue) {
  sigset_t every;
  sigfillset(&every);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &every, &previous);
  try {
    while (workers.size() < count) {
      workers.emplace_back(Work, std::cref(areas), std::cref(finds), std::ref(queue));
    }
  } catch (const std::system_error&) {
    // Out of threads (a limit of the sysop's, say): the search goes on with those started.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Ends the search and waits for every worker, however the caller's thread leaves.
struct WorkersJoined {
  SearchQueue& queue;
  std::vector<std::thread>& workers;
  ~WorkersJoined() {
    queue.End();
    for (std::thread& worker : workers) worker.join();
  }
};

}  // namespace

unsigned SearchThreads() {
  unsigned count = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    count = static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  return std::clamp(count, 1u, MostSearchThreads);
}

void SearchAreas(const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
                 const std::function<void(std::size_t index, AreaFound& found)>& take,
                 unsigned threads) {
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, areas.size()));
  SearchQueue queue(areas.size(), std::max(1u, count) * SearchAreasAhead);
  std::vector<std::thread> workers;
  if (count > 1) StartWorkers(count, workers, areas, finds, queue);
  if (workers.empty()) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      AreaFound found = SearchOne(areas[i], finds);
      take(i, found);
    }
    return;
  }
  const WorkersJoined joined{queue, workers};
  for (std::size_t i = 0; i < areas.size(); ++i) {
    AreaFound found = queue.Take(i);
    take(i, found);
  }
}

}  // namespace quibe::terminal
