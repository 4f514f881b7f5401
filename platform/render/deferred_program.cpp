/*
 * Builds the program from the stored sources on the first Get and reuses that outcome afterwards,
 * so SetSources has to come first.
 */
#include "platform/render/deferred_program.h"

#include "platform/system/log.h"

namespace engine {

void DeferredProgram::SetSources(std::string name, std::string vertexSource, std::string fragmentSource) {
  _name = std::move(name);
  _vertexSource = std::move(vertexSource);
  _fragmentSource = std::move(fragmentSource);
}

const GlProgram* DeferredProgram::Get() {
  if (!_attempted) {
    // Marked before the build, so a failure is not retried.
    _attempted = true;
    std::string error;
    _built = _program.Build(_vertexSource.c_str(), _fragmentSource.c_str(), error);
    if (!_built) Log::Error("the " + _name + " shader does not build: " + error);
  }
  return _built ? &_program : nullptr;
}

}  // namespace engine
