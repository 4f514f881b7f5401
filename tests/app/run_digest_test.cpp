#include "app/level_run.h"
#include "core/best_run.h"
#include "core/game.h"
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// Runs that must last across versions: every level's reference solution and a few kept runs
// (a player's frames, with helpers, movers and portals), each replayed with every body traced
// after every physics step. The digest of each trace must match its row in run_digests.txt. A
// change that moves any body of any run fails here: when it is meant, write the table again with
//   QUILLMERE_WRITE_DIGESTS=1 build/quillmere-tests --gtest_filter='RunDigests/*'
// (one process, so the rows are written in turn) and commit the table with the change.

namespace {

namespace fs = std::filesystem;

const fs::path TableFile = fs::path(__FILE__).parent_path() / "run_digests.txt";
const fs::path KeptRunFolder = fs::path(__FILE__).parent_path() / "kept_runs";

struct DigestedRun {
  std::string name;  // the row's first word
  int level;
  bool kept;  // kept_runs/LevelN.json, else the level's reference replay
};
void PrintTo(const DigestedRun& c, std::ostream* os) { *os << c.name; }

std::vector<DigestedRun> Runs() {
  std::vector<DigestedRun> runs;
  for (int level = 1; level <= Game::LevelCount; ++level) {
    if (fs::exists(ReferenceReplayPath(QUILLMERE_DEFAULT_ASSETS, level))) {
      runs.push_back({"Level" + std::to_string(level), level, false});
    }
  }
  // Level 40 has nineteen movers, 41 a helper ball and portals, 42 portals down all four sides.
  for (int level : {40, 41, 42}) runs.push_back({"Level" + std::to_string(level) + "Kept", level, true});
  return runs;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// name -> "digest lines"
std::map<std::string, std::string> ReadTable() {
  std::map<std::string, std::string> rows;
  std::istringstream lines(ReadAll(TableFile));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    auto space = line.find(' ');
    if (space != std::string::npos) rows[line.substr(0, space)] = line.substr(space + 1);
  }
  return rows;
}

void WriteRow(const std::string& name, const std::string& row) {
  auto rows = ReadTable();
  rows[name] = row;
  std::ofstream out(TableFile, std::ios::trunc);
  out << "# Digests of the body traces of kept runs (tests/app/run_digest_test.cpp): name, FNV-1a 64\n"
         "# of every body line, the number of lines, the result.\n";
  for (const auto& [key, value] : rows) out << key << ' ' << value << '\n';
}

class RunDigestTest : public ProcessFixture, public testing::WithParamInterface<DigestedRun> {};

}  // namespace

TEST_P(RunDigestTest, MatchesTheStoredTable) {
  const DigestedRun& c = GetParam();
  LevelRunSettings settings;
  settings.Assets = QUILLMERE_DEFAULT_ASSETS;
  settings.DigestBodies = true;
  std::string replay;
  if (c.kept) {
    BestRun run;
    std::string problem;
    fs::path file = KeptRunFolder / ("Level" + std::to_string(c.level) + ".json");
    ASSERT_TRUE(BestRun::FromText(ReadAll(file), run, problem)) << file << ": " << problem;
    settings.PlayAsKept(run);
    replay = run.Replay.dump();
  } else {
    replay = ReadAll(ReferenceReplayPath(QUILLMERE_DEFAULT_ASSETS, c.level));
  }
  LevelRunResult result = RunLevel(settings, c.level, replay, c.name);
  ASSERT_EQ(result.Result, LevelRunResult::Outcome::Goal) << result.Error;
  ASSERT_GT(result.BodyLines, 0);

  char row[160];
  std::snprintf(row, sizeof row, "%016" PRIx64 " %ld score %d", result.BodyDigest, result.BodyLines,
                result.Score.Score);
  if (std::getenv("QUILLMERE_WRITE_DIGESTS")) {
    WriteRow(c.name, row);
    return;
  }
  auto table = ReadTable();
  auto stored = table.find(c.name);
  ASSERT_NE(stored, table.end()) << "no row for " << c.name << " in " << TableFile << "; it would be:\n"
                                 << c.name << ' ' << row;
  EXPECT_EQ(stored->second, row) << "the bodies of " << c.name << " move otherwise than the table says:\n-" << c.name
                                 << ' ' << stored->second << "\n+" << c.name << ' ' << row;
}

INSTANTIATE_TEST_SUITE_P(RunDigests, RunDigestTest, testing::ValuesIn(Runs()), CaseName());
