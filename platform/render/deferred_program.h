#pragma once
#include "platform/render/gl_program.h"

#include <string>

namespace engine {

// A shader program compiled on its first use, or earlier in a quiet frame: the first frame
// compiles only what it draws. A program that does not build is reported once and stays absent.
class DeferredProgram {
 public:
  void SetSources(std::string name, std::string vertexSource, std::string fragmentSource);
  // The program, built now if it was not yet; null when it does not build.
  const GlProgram* Get();
  bool Attempted() const { return _attempted; }
  bool Built() const { return _built; }

 private:
  std::string _name, _vertexSource, _fragmentSource;
  GlProgram _program;
  bool _attempted = false;
  bool _built = false;
};

}  // namespace engine
