#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Names of parameterised cases. Each table row carries `name`, the case as a reader would say it
// ("FrontToRight", "exactly 900"); CaseName makes the test's name of it, stable from run to run,
// and the row's PrintTo (one line beside the row's struct) shows it in listings and failures
// instead of the row's bytes.

// Letters and digits kept, each word capitalised, a point between digits as "_":
// "30000.9 ms counts as 30000" gives "30000_9MsCountsAs30000".
inline std::string TestNameOf(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      wordStart = false;
    } else {
      bool decimalPoint = c == '.' && i > 0 && i + 1 < text.size() &&
                          std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                          std::isdigit(static_cast<unsigned char>(text[i + 1]));
      if (decimalPoint) name += '_';
      wordStart = true;
    }
  }
  return name;
}

struct CaseName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return TestNameOf(info.param.name);
  }
};
