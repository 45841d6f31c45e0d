#include "basics/map_number.h"

#include <gtest/gtest.h>

namespace {

TEST(MapNumberTest, NumericFormPlacesTheBrax2Grid) {
  struct Case {
    std::int32_t n;
    std::uint16_t expected;
  } cases[] = {
      {1, 4881},   {80, 4960},    {81, 5121},     {1600, 9520},
      {0, 4880},   {-1, 4879},    {1601, 9681},   {32767, 37551},
      {-79, 4641}, {-80, 4640},
      // Large values wrap modulo 65536 and never overflow on the way:
      // 2147483647 lies in row 26843545, column 46 (counted from 0), and
      // INT32_MIN in row -26843545, column -49.
      {2147483647, 4783},
      {INT32_MIN, 4976},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(TranslateMapNumber(c.n), c.expected);
  }
}

TEST(MapNumberTest, TextFormTranslatesOnlyNonzeroNumbers) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"5", "4885"},
      {"81", "5121"},
      {" 81", "5121"},
      {"81x", "81x"},
      {"0", "0"},
      {"", ""},
      {"-5", "4875"},
      {"$51", "5121"},
      {"32767", "37551"},  // no thousands separator
      {"\\100", "\\100"},
      {"~1", "~1"},
      {"^1", "^1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TranslateMapNumber(Text(c.input)), c.expected);
  }
}

}  // namespace
