// The yardstick for the game's window figures: an SDL2 window with an OpenGL ES 3.0 context, set
// up as the game sets up its own, whose frames only clear and swap. Paced to 60 frames a second
// like the game, and timed the same way (from the start of a frame to the end of its swap). With
// --idle it presents one frame and then only waits for events: the yardstick of a screen at rest.
//   quillmere-bare-window [--window WxH] [--frames N] [--stats] [--idle]
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Settings {
  int width = 540;
  int height = 960;
  long frames = 0;  // 0: until the window is closed
  bool stats = false;
  bool idle = false;
};

bool ParseArguments(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--window") == 0 && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &settings.width, &settings.height) != 2) return false;
    } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
      settings.frames = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--stats") == 0) {
      settings.stats = true;
    } else if (std::strcmp(argv[i], "--idle") == 0) {
      settings.idle = true;
    } else {
      return false;
    }
  }
  return settings.width > 0 && settings.height > 0 && settings.frames >= 0;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArguments(argc, argv, settings)) {
    std::fprintf(stderr, "usage: quillmere-bare-window [--window WxH] [--frames N] [--stats] [--idle]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quillmere-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "quillmere-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  int pixelsWide = 0, pixelsHigh = 0;
  SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);

  std::vector<double> frameMilliseconds;
  const auto frameLength =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  bool closed = false;
  while (!closed && (settings.frames == 0 || static_cast<long>(frameMilliseconds.size()) < settings.frames)) {
    auto start = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) closed = closed || event.type == SDL_QUIT;
    glViewport(0, 0, pixelsWide, pixelsHigh);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    frameMilliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_until(start + frameLength);
    if (settings.idle) {
      while (!closed && SDL_WaitEvent(&event)) closed = event.type == SDL_QUIT;
    }
  }

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (settings.stats) {
    std::printf("stats: frames=%zu median_frame_ms=%.3f p99_frame_ms=%.3f\n", frameMilliseconds.size(),
                Percentile(frameMilliseconds, 0.5), Percentile(frameMilliseconds, 0.99));
  }
  return 0;
}
