/*
 * Refuses replays: Load gives null and a message, Deliver adds no events, and Failed tells whether
 * an error text is stored.
 */
#include "platform/input/replay.h"

namespace engine {

std::unique_ptr<ReplayInputSource> ReplayInputSource::Load(const std::string&, Engine&, std::string& error) {
  error = "replays are not supported yet";
  return nullptr;
}

void ReplayInputSource::Deliver(long, Input&) {}

bool ReplayInputSource::Failed(std::string& error) const {
  error = _error;
  return !_error.empty();
}

}  // namespace engine
