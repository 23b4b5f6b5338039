/*
 * Checks the text rules with tables of input and expected output: writing numbers with a sign
 * column, reading a number from the front of a text, rounding halves to even, and measuring text
 * in Shift-JIS bytes. The padding tests build on that byte width, so columns count bytes and not
 * characters.
 */
#include "store/text_rules.h"

#include <gtest/gtest.h>

namespace soraz {
namespace {

// Numbers that are not negative get a blank where the minus would stand. 12345678 is cut to seven
// significant digits and moves to exponent form.
TEST(ShortNumber, WritesBlankOrMinusAndNoLeadingZero) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},       {5, " 5"},           {-3, "-3"}, {0.5, " .5"},        {-0.5, "-.5"},
      {1013, " 1013"}, {1012.5, " 1012.5"}, {2, " 2"},  {100000, " 100000"}, {12345678, " 1.234568E+07"},
      {0.25, " .25"},  {-40, "-40"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortNumber(c.value), c.text) << c.value;
  EXPECT_EQ(ListItem(54), " 54 ");
  EXPECT_EQ(ListItem(-1), "-1 ");
}

// An exponent without digits is not part of the number, so 12e reads as 12. Text with no leading
// number gives 0.
TEST(LeadingNumber, TakesTheLeadingNumberAndIgnoresTheRest) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" .5", 0.5}, {"-3", -3}, {"12abc", 12},  {"", 0},     {"abc", 0}, {"  1013 ", 1013}, {"-", 0},
      {".", 0},     {"+7", 7},  {"1.5e2", 150}, {"12e", 12}, {"3,4", 3}, {"1 2", 1},        {"\t9", 9},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// Values beyond int32_t stop at its ends, so 1e12 gives 2147483647.
TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
  struct Case {
    double value;
    int32_t rounded;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4999, 2},
               {2.5001, 3},
               {101150, 101150},
               {1e12, 2147483647},
               {-1e12, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_EQ(LeadingInteger("12.5"), 12);
  EXPECT_EQ(LeadingInteger("13.5"), 14);
  EXPECT_EQ(LeadingInteger("x"), 0);
}

// Kanji take two bytes and half-width katakana one, with the voicing mark a character of its own:
// ｼﾝｼﾙ島 is 4 + 2 = 6.
TEST(ShiftJis, WidthsCountBytesOfTheEncodedText) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {{"石垣島", 6},
               {"ﾎﾟﾛﾅｲｽｸ", 7},
               {"ｼﾝｼﾙ島", 6},
               {"abc", 3},
               {"　　　", 6},
               {"", 0},
               {" 1013", 5},
               // Shift-JIS writes the yen sign and the overline in one byte (0x5C, 0x7E).
               {"¥100", 4},
               {"‾", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SjisWidth(c.text), c.width) << c.text;
    // The real encoding must have the same length, which keeps SjisWidth and ToShiftJis in step.
    auto sjis = ToShiftJis(c.text);
    ASSERT_TRUE(sjis.has_value()) << c.text;
    EXPECT_EQ(static_cast<int>(sjis->size()), c.width) << c.text;
  }
}

TEST(ShiftJis, PadsByBytesAndNeverCuts) {
  EXPECT_EQ(PadRight("石垣島", 10), "石垣島    ");
  EXPECT_EQ(PadRight("ﾎﾟﾛﾅｲｽｸ", 10), "ﾎﾟﾛﾅｲｽｸ   ");
  EXPECT_EQ(PadLeft(" 3", 3), "  3");
  // The text takes 5 + 2 + 5 = 12 bytes, more than the 8 asked for, and comes back whole.
  EXPECT_EQ(PadRight("ﾁｪｼﾞｭ島ABCDE", 8), "ﾁｪｼﾞｭ島ABCDE");
  EXPECT_EQ(NumberColumn(25, 4), "  25");
  EXPECT_EQ(NumberColumn(-40, 4), " -40");
}

TEST(ShiftJis, RoundTripsAndRefusesWhatItCannotHold) {
  const std::string text = "各地の天気,ﾎﾟﾛﾅｲｽｸ 1012";
  auto sjis = ToShiftJis(text);
  ASSERT_TRUE(sjis);
  auto back = FromShiftJis(*sjis);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, text);
  EXPECT_FALSE(FromShiftJis(std::string("\x82", 1)));      // cut in a double-byte character
  EXPECT_FALSE(FromShiftJis(std::string("\x81\x20", 2)));  // no such character
  EXPECT_FALSE(ToShiftJis("😀"));
}

TEST(Trim, DropsAsciiBlanksOnly) {
  EXPECT_EQ(Trim("  北東  "), "北東");
  // The full-width blank is not ASCII and stays.
  EXPECT_EQ(Trim("　北　"), "　北　");
  EXPECT_EQ(Trim(""), "");
}

}  // namespace
}  // namespace soraz
