#pragma once
#include "platform/system/trace.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

// The trace lines of one event: captured in memory (Trace::Capture) or written to a file (--trace).
std::vector<nlohmann::json> TraceLines(const std::string& event);
std::vector<nlohmann::json> TraceLinesInFile(const std::filesystem::path& file, const std::string& event);
