#pragma once
#include "platform/input/input.h"

#include <memory>
#include <string>

namespace engine {

class Engine;

// Input from a replay file: {"events": [{"frame": N, "tap": [x, y]}, ...]}.
class ReplayInputSource : public InputSource {
 public:
  // nullptr and `error` for a missing or malformed file.
  static std::unique_ptr<ReplayInputSource> Load(const std::string& path, Engine& engine, std::string& error);
  void Deliver(long frame, Input& input) override;
  // A replay that named a missing object; the run ends with status 2.
  bool Failed(std::string& error) const;

 private:
  std::string _error;
};

}  // namespace engine
