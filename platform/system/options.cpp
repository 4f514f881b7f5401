/*
 * Turns the command line into an Options value, or into one error message at the first argument it
 * cannot accept. A single pass walks the arguments from left to right; flags set a field, and the
 * other options take the argument after them and check it where its form matters. Number parsing
 * is strict, so trailing characters are refused. Fields are filled as the pass goes, so after a
 * failure the options hold whatever was read before it.
 */
#include "platform/system/options.h"

#include <charconv>
#include <cstring>
#include <regex>
#include <sstream>

namespace engine {
namespace {

bool ParseLong(const std::string& text, long& value) {
  // from_chars skips no spaces and takes no leading "+". "12x" stops before the "x", so the end
  // test refuses it; an empty text or a number too big for long comes back as an error code.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    // All of the text must be used: "0.5s" uses 3 of 4 characters and fails. The range leaves out
    // 0 and takes in 1, and NaN fails both comparisons. Text that stod cannot read, or that is out
    // of double's range, throws and ends up as false below.
    return used == text.size() && value > 0 && value <= 1;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The defaults and accepted words are typed out here, not taken from Options or the parser, so a
// change to either has to be repeated in this text.
std::string UsageText() {
  return "usage: quillmere [options]\n"
         "  --scene NAME       scene to open (default Scenes/MainMenu)\n"
         "  --level N          open level N (the scene Scenes/Levels/LevelN)\n"
         "  --headless         no window, GL or audio device\n"
         "  --frames N         exit after N frames\n"
         "  --dt SECONDS       simulated time per frame (deterministic runs)\n"
         "  --prefs DIR        folder of the saved preferences\n"
         "  --assets DIR       folder of scenes, prefabs and replays\n"
         "  --trace FILE       write what the platform is asked to do, one JSON line each\n"
         "  --trace-bodies A,B a trace line per physics step with the bodies of these objects\n"
         "  --stats            print frame figures at exit\n"
         "  --replay FILE      drive input from a replay file\n"
         "  --record FILE      write the input as a replay file at exit (frames of 1/60 s unless --dt)\n"
         "  --screenshot FILE  write the last frame as PNG\n"
         "  --window WxH       window size (default 540x960)\n"
         "  --fullscreen       start in full screen (F11 toggles)\n"
         "  --full-redraw      shade the kept sky and UI again every frame\n"
         "  --leave-out-unchanged  leave out frames that show nothing new in a counted run too\n"
         "  --layered          draw the glass pane, blended boxes' inner faces and window-wide UI\n"
         "                     rectangles as layers of their own (the folds' yardstick)\n"
         "  --player NAME      the game-services player's name\n"
         "  --services MODE    online, offline or post-fails\n"
         "  --ads MODE         on, no-fill or off (the local ads stand-in)\n"
         "  --help, --version\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  // Starts at 1 because argv[0] is by convention the program's name.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves the loop's own index past it, so
    // that it is not read as an option in turn. Whatever follows is taken, even if it begins with
    // dashes: "--scene --stats" asks for a scene named "--stats".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      // Does not end the pass: a bad argument after --help still makes the call fail.
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--headless") {
      options.Headless = true;
    } else if (arg == "--stats") {
      options.Stats = true;
    } else if (arg == "--fullscreen") {
      options.Fullscreen = true;
    } else if (arg == "--full-redraw") {
      options.FullRedraw = true;
    } else if (arg == "--layered") {
      options.Layered = true;
    } else if (arg == "--leave-out-unchanged") {
      options.LeaveOutUnchanged = true;
    } else if (arg == "--scene") {
      if (!value(options.Scene)) return false;
      // --scene and --level undo each other, so the later one wins: "--level 3 --scene A" leaves
      // scene A and no level.
      options.Level.reset();
    } else if (arg == "--level") {
      long level = 0;
      if (!value(text)) return false;
      // The range check comes after the parse in the same condition, so it sees only a number that
      // was read whole. It also keeps the cast to int below within range.
      if (!ParseLong(text, level) || level < 1 || level > 999) {
        error = "--level needs a level number, not \"" + text + "\"";
        return false;
      }
      options.Level = static_cast<int>(level);
      options.Scene.clear();
    } else if (arg == "--frames") {
      if (!value(text)) return false;
      if (!ParseLong(text, options.Frames) || options.Frames < 1) {
        error = "--frames needs a positive number, not \"" + text + "\"";
        return false;
      }
    } else if (arg == "--dt") {
      // A local takes the number first, because ParseSeconds writes it before checking the range:
      // "2" is refused, yet leaves 2 here and not in the options.
      double seconds = 0;
      if (!value(text)) return false;
      if (!ParseSeconds(text, seconds)) {
        error = "--dt needs seconds per frame between 0 and 1, not \"" + text + "\"";
        return false;
      }
      options.FrameSeconds = seconds;
    } else if (arg == "--prefs") {
      if (!value(options.PrefsFolder)) return false;
      // An empty folder would silently mean the player's real one.
      if (options.PrefsFolder.empty()) {
        error = "--prefs needs a folder, not an empty name";
        return false;
      }
    } else if (arg == "--assets") {
      if (!value(options.Assets)) return false;
    } else if (arg == "--trace") {
      if (!value(options.TraceFile)) return false;
    } else if (arg == "--trace-bodies") {
      if (!value(text)) return false;
      // A repeated --trace-bodies replaces the earlier list and does not add to it.
      options.TraceBodies.clear();
      std::stringstream names(text);
      for (std::string name; std::getline(names, name, ',');) {
        // Doubled or trailing commas are passed over: "A,,B" gives A and B. A text of commas alone
        // leaves the list empty and is refused below.
        if (!name.empty()) options.TraceBodies.push_back(name);
      }
      if (options.TraceBodies.empty()) {
        error = "--trace-bodies needs object names separated by commas";
        return false;
      }
    } else if (arg == "--replay") {
      if (!value(options.ReplayFile)) return false;
    } else if (arg == "--record") {
      if (!value(options.RecordFile)) return false;
    } else if (arg == "--screenshot") {
      if (!value(options.ScreenshotFile)) return false;
    } else if (arg == "--player") {
      if (!value(options.Player)) return false;
    } else if (arg == "--services") {
      if (!value(options.Services)) return false;
      // Compared letter for letter, so "Online" is refused.
      if (options.Services != "online" && options.Services != "offline" && options.Services != "post-fails") {
        error = "--services is online, offline or post-fails, not \"" + options.Services + "\"";
        return false;
      }
    } else if (arg == "--ads") {
      if (!value(options.Ads)) return false;
      if (options.Ads != "on" && options.Ads != "no-fill" && options.Ads != "off") {
        error = "--ads is on, no-fill or off, not \"" + options.Ads + "\"";
        return false;
      }
    } else if (arg == "--window") {
      if (!value(text)) return false;
      std::smatch m;
      // Static, so the pattern is compiled once. At most five digits a side keeps both numbers at
      // 99999 or less, which stoi can hold.
      static const std::regex size("([0-9]{2,5})x([0-9]{2,5})");
      if (!std::regex_match(text, m, size)) {
        error = "--window needs WIDTHxHEIGHT, not \"" + text + "\"";
        return false;
      }
      // The groups point into `text`, which must stay unchanged until both are read: "540x960"
      // gives 540 and 960.
      options.WindowWidth = std::stoi(m[1].str());
      options.WindowHeight = std::stoi(m[2].str());
    } else {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace engine
