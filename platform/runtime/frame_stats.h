#pragma once
#include <string>
#include <vector>

namespace engine {

// Frame durations of a run, for the --stats line.
class FrameStats {
 public:
  void AddFrame(double milliseconds) { _frames.push_back(milliseconds); }
  double Percentile(double fraction) const;
  // "stats: frames=N physics_steps=N median_frame_ms=X p99_frame_ms=X peak_rss_mb=X"
  std::string Line(long frames, long physicsSteps) const;
  static double PeakResidentMegabytes();

 private:
  std::vector<double> _frames;
};

}  // namespace engine
