#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace engine {

// A linked GLSL ES 3.00 program. Attribute locations are fixed by the shaders' layout
// qualifiers, so meshes and programs agree without lookups.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // False with the compiler's log when a stage does not compile or the program does not link.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const { glUseProgram(_program); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

 private:
  GLuint _program = 0;
};

}  // namespace engine
