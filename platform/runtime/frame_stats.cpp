/*
 * Sorts the collected frame times on demand to pick percentiles and prints them with the process's
 * peak memory as one summary line.
 */
#include "platform/runtime/frame_stats.h"

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>

namespace engine {

double FrameStats::Percentile(double fraction) const {
  if (_frames.empty()) return 0;
  auto sorted = _frames;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: with 10 frames, 0.99 gives 0.99 * 9 + 0.5 = 9.41, so index 9, the slowest; 0.5
  // gives 5.0, so index 5.
  size_t index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

double FrameStats::PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

std::string FrameStats::Line(long frames, long physicsSteps) const {
  char text[256];
  std::snprintf(text, sizeof text,
                "stats: frames=%ld physics_steps=%ld median_frame_ms=%.3f p99_frame_ms=%.3f peak_rss_mb=%.1f", frames,
                physicsSteps, Percentile(0.5), Percentile(0.99), PeakResidentMegabytes());
  return text;
}

}  // namespace engine
