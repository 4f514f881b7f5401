#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A new empty folder of its own under the system's temporary folder, removed with everything in
// it at the end of its scope. Unique per test even when tests run side by side.
class TempFolder {
 public:
  explicit TempFolder(const std::string& purpose = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("quillmere-" + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) {
      _path = pattern;
    } else {
      ADD_FAILURE() << "could not make a temporary folder from " << pattern;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

 private:
  std::filesystem::path _path;
};
