/*
 * Turns a command line into one of the four designer commands. RunDesignerTool recognises the
 * command, has a single parser read the remaining arguments into a ToolArguments, checks that they
 * fit the command, and returns the status of the function that carries it out. A command it does
 * not know gives nullopt, and bad arguments give status 2 with the usage on stderr.
 */
#include "app/designer_tools.h"

#include "app/level_check.h"
#include "app/level_difficulty.h"
#include "app/level_distinct.h"
#include "app/level_verify.h"
#include "app/run_verify.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* Usage =
    "level designer's tools:\n"
    "  quillmere verify [N ...] [--assets DIR]\n"
    "  quillmere verify --run FILE [--assets DIR]\n"
    "  quillmere difficulty N [N ...] [--runs R] [--seed S] [--speed 100|80|60] [--assets DIR]\n"
    "  quillmere distinct [N ...] [--assets DIR]\n"
    "  quillmere check [--assets DIR]\n";

int BadArguments(const std::string& message) {
  std::fprintf(stderr, "quillmere: %s\n%s", message.c_str(), Usage);
  return 2;
}

// std::stol throws when the text has no number or one too large for a long, and otherwise stops at
// the first character that does not fit. Comparing the count with the length refuses "12x", but
// value already holds 12 by then, so use it only after true.
bool ParseWhole(const std::string& text, long& value) {
  try {
    size_t used = 0;
    value = std::stol(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

struct ToolArguments {
  std::filesystem::path Assets = QUILLMERE_DEFAULT_ASSETS;
  std::vector<int> Levels;
  std::filesystem::path RunFile;  // verify --run
  long Runs = 300;
  long Seed = 1;
  int SpeedPercent = 100;
};

// False with a message for anything it does not know; `counts` says whether --runs, --seed and
// --speed apply.
bool ParseToolArguments(int argc, const char* const* argv, bool counts, ToolArguments& out, std::string& error) {
  // Arguments begin after the command in argv[1]. An option whose value is missing fails its
  // hasValue test and drops through to the last branch, so a trailing "--seed" is reported as an
  // unknown argument.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    long number = 0;
    if (arg == "--assets" && hasValue) {
      out.Assets = argv[++i];
    } else if (arg == "--run" && hasValue && std::string(argv[1]) == "verify") {
      out.RunFile = argv[++i];
    } else if (counts && arg == "--runs" && hasValue) {
      if (!ParseWhole(argv[++i], number) || number < 1 || number > 100000) {
        error = "--runs: expected 1 to 100000";
        return false;
      }
      out.Runs = number;
    } else if (counts && arg == "--seed" && hasValue) {
      if (!ParseWhole(argv[++i], number) || number < 0) {
        error = "--seed: expected a whole number of 0 or more";
        return false;
      }
      out.Seed = number;
    } else if (counts && arg == "--speed" && hasValue) {
      if (!ParseWhole(argv[++i], number) || (number != 100 && number != 80 && number != 60)) {
        error = "--speed: expected 100, 80 or 60";
        return false;
      }
      out.SpeedPercent = static_cast<int>(number);
    } else if (ParseWhole(arg, number)) {
      // Any bare whole number is taken as a level, so "-3" is refused by its range and not as an
      // unknown option.
      if (number < 1 || number > 48) {
        error = "level " + arg + ": expected 1 to 48";
        return false;
      }
      out.Levels.push_back(static_cast<int>(number));
    } else {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

const char* DesignerToolsUsage() { return Usage; }

std::optional<int> RunDesignerTool(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  std::string command = argv[1];
  if (command != "verify" && command != "difficulty" && command != "distinct" && command != "check") {
    return std::nullopt;
  }

  ToolArguments arguments;
  std::string error;
  // Only difficulty has the counting options; "verify 3 --runs 5" stops at "--runs" as unknown.
  if (!ParseToolArguments(argc, argv, command == "difficulty", arguments, error)) return BadArguments(error);

  if (command == "check") {
    if (!arguments.Levels.empty()) return BadArguments("check takes no level numbers");
    return RunCheckCommand(arguments.Assets);
  }
  if (command == "difficulty") {
    if (arguments.Levels.empty()) return BadArguments("difficulty needs a level number");
    // The parser's limits make these casts lossless: runs are at most 100000 and the seed is not
    // negative.
    return RunDifficultyCommand(arguments.Assets, arguments.Levels, static_cast<int>(arguments.Runs),
                                static_cast<uint64_t>(arguments.Seed), arguments.SpeedPercent);
  }
  if (command == "distinct") return RunDistinctCommand(arguments.Assets, arguments.Levels);
  if (!arguments.RunFile.empty()) {
    if (!arguments.Levels.empty()) return BadArguments("verify --run takes no level numbers");
    return RunVerifyRunCommand(arguments.Assets, arguments.RunFile);
  }
  return RunVerifyCommand(arguments.Assets, arguments.Levels);
}
