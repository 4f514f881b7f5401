#pragma once
// Running the real game binary in a real window, for the tests that read its frames back: with
// DISPLAY if set, else on a virtual screen through xvfb-run; the tests skip without either.
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>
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
// xvfb-run -a takes the first display number without a lock file, and two started at the same
// moment (ctest -j runs window tests side by side, and some tests start two runs at once) can
// both take it: the later client then meets the other server's cookie ("Authorization
// required"). So every virtual screen starts its search at a number of its own, spread by
// process and by call.
inline std::string DisplayPrefix() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return "";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return "none";
  static int calls = 0;
  const long start = 100 + (static_cast<long>(::getpid()) * 64 + calls++) % 30000;
  return "xvfb-run -a -n " + std::to_string(start) + " -s \"-screen 0 1280x1024x24\" ";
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

// The game binary run twice at once with `arguments`, each on a virtual screen and with
// preferences of its own in `folder`, the second with `secondExtra` added, each writing its last
// frame; both frames read back. False with the runs' output in `output` when either fails.
inline bool ShootTwoWays(const std::string& arguments, const std::filesystem::path& folder,
                         const std::string& secondExtra, Image& first, Image& second, std::string& output) {
  auto run = [&](const std::string& name, const std::string& extra) {
    return DisplayPrefix() + QUILLMERE_BINARY + " " + arguments + " --ads off --prefs " + (folder / name).string() +
           " --screenshot " + (folder / (name + ".png")).string() + extra;
  };
  // Both runs' exit statuses count: `wait` alone would give only the first's.
  if (RunCommand("(" + run("first", "") + ") & first=$!; (" + run("second", " " + secondExtra) +
                     "); second=$?; wait $first && [ $second -eq 0 ]",
                 output) != 0) {
    return false;
  }
  return ReadPng(folder / "first.png", first) && ReadPng(folder / "second.png", second) &&
         first.rgba.size() == second.rgba.size();
}

}  // namespace window_run
