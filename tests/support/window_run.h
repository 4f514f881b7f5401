#pragma once
// Running the real game binary in a real window, for the tests that read its frames back: with
// DISPLAY if set, else on a virtual screen through xvfb-run; the tests skip without either.
#include <png.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace window_run {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

inline bool ReadPng(const std::filesystem::path& path, Image& image) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
  reader.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.rgba.resize(PNG_IMAGE_SIZE(reader));
  return png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

// What to put before the binary's command line: "" with a display, "none" without any way to
// open a window here.
inline std::string DisplayPrefix() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return "";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) return "xvfb-run -a -s \"-screen 0 1280x1024x24\" ";
  return "none";
}

inline int RunCommandOnce(const std::string& command, std::string& output) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `command` through the shell; its exit status, with stdout and stderr in `output`.
// In the sanitizer build the leak check at exit stops every thread from a tracer process, and
// that tracer now and then crashes while one of Mesa's or X's threads is winding down ("Tracer
// caught signal 11"). That is the tool failing, not a finding, so such a run is tried once more;
// a leak it reports, or any other failure, stands.
inline int RunCommand(const std::string& command, std::string& output) {
  static constexpr const char* TracerCrash = "LeakSanitizer has encountered a fatal error";
  int status = RunCommandOnce(command, output);
  if (status == 0 || output.find(TracerCrash) == std::string::npos) return status;
  output.clear();
  return RunCommandOnce(command, output);
}

}  // namespace window_run
