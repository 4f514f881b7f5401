/*
 * Checks how one record becomes its level|score|stars text and is parsed back, assigning each
 * field as it is read.
 */
#include "core/level_score.h"

#include <gtest/gtest.h>

TEST(LevelScore, SerializesWithoutTrailingSeparator) {
  LevelScore record;
  record.LevelNumber = 12;
  record.Score = -764;
  record.Stars = 2;
  EXPECT_EQ(record.StringSerialize(), "12|-764|2");
}

TEST(LevelScore, EmptyTextChangesNothing) {
  LevelScore record;
  record.LevelNumber = 3;
  EXPECT_TRUE(record.StringDeSerialize(""));
  EXPECT_EQ(record.LevelNumber, 3);
}

// The third field is absent, so Stars keeps its initial 0.
TEST(LevelScore, FieldsBeforeAFailureAreAssigned) {
  LevelScore record;
  EXPECT_FALSE(record.StringDeSerialize("9|450"));
  EXPECT_EQ(record.LevelNumber, 9);
  EXPECT_EQ(record.Score, 450);
  EXPECT_EQ(record.Stars, 0);
}
