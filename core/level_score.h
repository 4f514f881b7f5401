#pragma once
#include <string>
#include <string_view>

// The stored result of one level: its best score and the stars of that result. A level counts
// as finished exactly when Stars > 0.
struct LevelScore {
  int LevelNumber = 0;
  int Score = 0;
  int Stars = 0;

  bool IsFinished() const { return Stars > 0; }

  // "number|score|stars", without a trailing separator.
  std::string StringSerialize() const;
  // Reads "number|score|stars"; an empty text changes nothing. Returns false when a piece is
  // missing, is not a signed 32-bit decimal integer or a fourth one follows, or the record is
  // none a finished attempt leaves (a score below 0, stars outside 0 to 3); the fields read by
  // then have been assigned.
  bool StringDeSerialize(std::string_view src);
};
