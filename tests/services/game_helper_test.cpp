/*
 * Checks the percent-escaping of text for a mail link: letters, digits and "-_.~" stay, and other
 * bytes become "%" and two hex digits.
 */
#include "services/game_helper.h"

#include <gtest/gtest.h>

TEST(GameHelper, EscapesForAMailLink) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // Each space is escaped by itself, so two in a row give "%20%20".
  for (Case c : {
           Case{"Quillmere v.1.0.0 (Android)", "Quillmere%20v.1.0.0%20%28Android%29"},
           Case{"a b  c", "a%20b%20%20c"},
           Case{"1+1", "1%2B1"},  // a "+" of the text is not a space
           Case{"AZaz09-_.~", "AZaz09-_.~"},
           Case{"a&b=c?d/e#f%", "a%26b%3Dc%3Fd%2Fe%23f%25"},
           Case{"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 bytes, upper-case hex
           Case{"\n", "%0A"},
           Case{"", ""},
       }) {
    EXPECT_EQ(GameHelper::MyEscapeURL(c.text), c.escaped) << c.text;
  }
}
