// Labels measured as the UI pass sets them, with no window: the pixel size follows the window's
// scale, and a label is wrapped at its box's width only when its one line does not fit.

#include "platform/render/font_set.h"

#include <gtest/gtest.h>

namespace {

using engine::UiDrawCommand;

UiDrawCommand Label(const std::string& text, float boxWidth, float fontSize = 48.0f) {
  UiDrawCommand label;
  label.Type = UiDrawCommand::Kind::Label;
  label.Area = {{0.0f, 0.0f}, {boxWidth, 100.0f}};
  label.Text = text;
  label.FontSize = fontSize;
  return label;
}

TEST(FontSet, ALabelWrapsAtItsBoxOnlyWhenItsLineDoesNotFitOrBreaks) {
  engine::FontSet fonts;
  std::string error;
  if (!fonts.Open(error)) GTEST_SKIP() << error;
  int lineWidth = 0, lineHeight = 0;
  ASSERT_TRUE(fonts.Measure("no score posted yet", 48, false, 0, engine::TextAlignment::Center, lineWidth, lineHeight));
  struct Case {
    const char* name;
    std::string text;
    float boxWidth;
    float scale;
    int lines;
  };
  for (const auto& c : std::vector<Case>{
           {"fits at the reference size", "no score posted yet", lineWidth + 1.0f, 1.0f, 1},
           {"a pixel too narrow still one line", "no score posted yet", lineWidth - 1.0f, 1.0f, 1},
           {"too narrow wraps", "no score posted yet", lineWidth * 0.6f, 1.0f, 2},
           {"a line break wraps", "one\ntwo", 600.0f, 1.0f, 2},
           {"a box narrower than a letter never wraps", "no score posted yet", 40.0f, 1.0f, 1},
       }) {
    SCOPED_TRACE(c.name);
    UiDrawCommand label = Label(c.text, c.boxWidth);
    int width = 0, height = 0;
    ASSERT_TRUE(engine::MeasureLabel(fonts, label, c.scale, width, height));
    EXPECT_NEAR(height, c.lines * lineHeight, c.lines * 2) << height;
    engine::LabelSetting setting = engine::SetLabel(label, c.scale, width);
    if (c.lines > 1) {
      EXPECT_LE(width, setting.AreaWidth + 1);
    }
  }
}

TEST(FontSet, TheFontIsSetAtTheWindowsPixelSize) {
  // 48 reference pixels at half and at 0.28125 of the reference size (540 x 960, 960 x 540).
  EXPECT_EQ(engine::SetLabel(Label("x", 300), 0.5f, 10).PixelSize, 24);
  EXPECT_EQ(engine::SetLabel(Label("x", 300), 0.28125f, 10).PixelSize, 14);
  EXPECT_EQ(engine::SetLabel(Label("x", 300), 0.28125f, 10).AreaWidth, 84);
}

}  // namespace
