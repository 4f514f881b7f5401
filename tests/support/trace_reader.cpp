/*
 * Filters trace lines by exact event name, keeping their order.
 */
#include "tests/support/trace_reader.h"

#include <nlohmann/json.hpp>

#include <fstream>

std::vector<nlohmann::json> TraceLines(const std::string& event) {
  std::vector<nlohmann::json> lines;
  for (const auto& line : engine::Trace::Lines()) {
    if (line["event"] == event) lines.push_back(line);
  }
  return lines;
}

std::vector<nlohmann::json> TraceLinesInFile(const std::filesystem::path& file, const std::string& event) {
  std::vector<nlohmann::json> lines;
  // A file that cannot be opened yields an empty result, not a failure.
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    // With exceptions off, text that is not valid JSON, such as a half-written line, parses as
    // discarded and is skipped below.
    nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    if (!line.is_discarded() && line["event"] == event) lines.push_back(std::move(line));
  }
  return lines;
}
