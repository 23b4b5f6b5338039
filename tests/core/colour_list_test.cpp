// The colour list of --colours and the page: ten #RRGGBB read back to the
// colours they were written from, and every other text refused whole.
#include "store/colour_list.h"

#include <gtest/gtest.h>

namespace soraz {
namespace {

// The list holds entries 1 to 10 of the array. Entry 0 is neither compared here nor part of the
// expected text below.
TEST(ColourList, ReadsBackWhatItWrites) {
  // Every entry gets three different channel values, so a swapped channel shows, which the
  // defaults with their 00 and ff alone could hide. Entry 7 is 175, 80 and 259 % 256 = 3; the
  // remainder keeps blue within a byte.
  std::array<Colour, 11> mixed{};
  for (int i = 1; i <= 10; ++i) mixed[i] = Rgb(25 * i, 255 - 25 * i, (37 * i) % 256);
  for (const auto& colours : {kDefaultColours, mixed}) {
    std::string message;
    const auto back = ParseColourList(ColourListText(colours), message);
    ASSERT_TRUE(back.has_value()) << message;
    for (int i = 1; i <= 10; ++i) EXPECT_EQ((*back)[i], colours[i]) << "colour " << i;
  }
  // A round trip would also pass if writer and reader shared a wrong order, so the text itself is
  // pinned: entry 1 first, lower-case digits, no comma at the end.
  EXPECT_EQ(ColourListText(kDefaultColours),
            "#ffffff,#000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000");
}

TEST(ColourList, ReadsRedGreenBlueInEitherCase) {
  std::string message;
  const auto c =
      ParseColourList("#0A0b0C,#102030,#405060,#708090,#A0B0C0,#d0e0f0,#010203,#040506,#070809,#FfFfFf", message);
  ASSERT_TRUE(c.has_value()) << message;
  EXPECT_EQ((*c)[1], Rgb(10, 11, 12));
  EXPECT_EQ((*c)[2], Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ((*c)[10], Rgb(255, 255, 255));
}

TEST(ColourList, RefusesEveryOtherText) {
  const std::string ten = "#ffffff,#000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000";
  struct Case {
    std::string text;
    std::string says;
  };
  // Cutting 8 characters removes ",#ff0000" and leaves nine colours. A lone comma after the tenth
  // already counts as more, while an empty text is reported as a bad first colour, not as a wrong
  // count.
  const Case cases[] = {
      {"", "colour 1"},
      {"#ffffff", "not 1"},
      {ten.substr(0, ten.size() - 8), "not 9"},
      {ten + ",#ffffff", "not more"},
      {ten + ",", "not more"},
      {"#fff,#000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000", "colour 1 is \"#fff\""},
      {"#ffffff,000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000", "colour 2"},
      {"#ffffff,#00000g,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000", "colour 2"},
      {"#ffffff, #000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000", "colour 2"},
      {"#ffffff,#000000,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff00000", "colour 10"},
      {"#ffffff,,#0000ff,#0000ff,#0000ff,#0000ff,#ff0000,#ff0000,#ff0000,#ff0000", "colour 2"},
      {"不明", "colour 1"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_FALSE(ParseColourList(c.text, message).has_value()) << c.text;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << ": " << message;
  }
}

}  // namespace
}  // namespace soraz
