/*
 * Keeps one process-wide queue of callbacks, each with a due time on the local clock and a count
 * of pumps to sit out. Posting appends; a pump takes out what is ready and then runs it.
 */
#include "platform/system/main_thread.h"

#include "platform/system/clock.h"
#include "platform/system/process_state.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {
namespace {

struct Pending {
  LocalTime due;
  long pumpsToWait;
  std::function<void()> callback;
};

std::vector<Pending>& Queue() {
  static std::vector<Pending> queue;
  return queue;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("main-thread", &MainThread::Clear);

}  // namespace

void MainThread::Post(double delaySeconds, std::function<void()> callback) {
  Queue().push_back({Clock::Now() + TimeSpan::FromSeconds(delaySeconds), 1, std::move(callback)});
}

void MainThread::Pump() {
  auto& queue = Queue();
  if (queue.empty()) return;  // the usual frame: no clock read, no allocation
  auto now = Clock::Now();
  std::vector<Pending> due;
  for (auto it = queue.begin(); it != queue.end();) {
    // The count falls even when the time has not come: a callback due in 0.5 s uses it up at the
    // first pump and then waits for the clock alone.
    if (it->pumpsToWait > 0) --it->pumpsToWait;
    bool ready = it->pumpsToWait == 0 && it->due.Ticks <= now.Ticks;
    if (ready) {
      due.push_back(std::move(*it));
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  // Run only after the scan, because a callback may post or clear and so change the queue the loop
  // above walks.
  for (auto& pending : due) pending.callback();
}

void MainThread::Clear() { Queue().clear(); }

bool MainThread::HasPending() { return !Queue().empty(); }

double MainThread::SecondsUntilNextDue() {
  const auto& queue = Queue();
  if (queue.empty()) return -1.0;
  auto now = Clock::Now();
  double soonest = std::numeric_limits<double>::max();
  // Overdue counts as 0, not as a negative number, which would read as an empty queue.
  for (const auto& pending : queue) soonest = std::min(soonest, std::max(0.0, (pending.due - now).TotalSeconds()));
  return soonest;
}

}  // namespace engine
