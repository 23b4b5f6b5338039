#include "store/broadcast_marks.h"

#include <gtest/gtest.h>

#include "store/text_rules.h"

namespace soraz {
namespace {

TEST(SectionAt, IsTheLastMarkAtOrBeforeThePosition) {
  const SectionMarks marks = {{1000, Section::Stations}, {60000, Section::Ships}, {90000, Section::Fishery}};
  struct Case {
    int64_t ms;
    std::optional<Section> section;
  } cases[] = {{0, std::nullopt},       {999, std::nullopt},     {1000, Section::Stations}, {59999, Section::Stations},
               {60000, Section::Ships}, {89999, Section::Ships}, {90000, Section::Fishery}, {999999, Section::Fishery}};
  for (const auto& c : cases) EXPECT_EQ(SectionAt(marks, c.ms), c.section) << c.ms;
  EXPECT_EQ(SectionAt({}, 5000), std::nullopt);
}

// Each row presses the mark key once at a position, starting from the marks
// the rows before it left.
TEST(MarkNextSection, MarksThePartAfterTheOneThePositionIsIn) {
  struct Press {
    int64_t ms;
    Section marked;
    std::optional<int64_t> moved_from;  // where the part's mark was, as asked first
    SectionMarks after;
  } presses[] = {
      {5000, Section::Stations, {}, {{5000, Section::Stations}}},
      {70000, Section::Ships, {}, {{5000, Section::Stations}, {70000, Section::Ships}}},
      // Back in the station part, a second press moves the ship mark earlier.
      {65000, Section::Ships, 70000, {{5000, Section::Stations}, {65000, Section::Ships}}},
      {100000, Section::Fishery, {}, {{5000, Section::Stations}, {65000, Section::Ships}, {100000, Section::Fishery}}},
      // The last part stays the last: marking in it moves its start.
      {120000,
       Section::Fishery,
       100000,
       {{5000, Section::Stations}, {65000, Section::Ships}, {120000, Section::Fishery}}},
      // Before the first mark the stations start again, earlier.
      {1000, Section::Stations, 5000, {{1000, Section::Stations}, {65000, Section::Ships}, {120000, Section::Fishery}}},
      // On a mark's own position the mark is replaced, never doubled.
      {65000, Section::Fishery, 120000, {{1000, Section::Stations}, {65000, Section::Fishery}}},
  };
  SectionMarks marks;
  for (const auto& p : presses) {
    const MarkProposal proposal = ProposeMark(marks, p.ms);
    EXPECT_EQ(proposal.section, p.marked) << p.ms;
    EXPECT_EQ(proposal.moves_from_ms, p.moved_from) << p.ms;
    EXPECT_EQ(MarkNextSection(marks, p.ms), p.marked) << p.ms;
    EXPECT_EQ(marks, p.after) << p.ms;
  }
}

TEST(MarksFile, ComesBackAsItWasWritten) {
  const SectionMarks marks = {{0, Section::Stations}, {61250, Section::Ships}, {1234567, Section::Fishery}};
  const std::string bytes = WriteMarks(marks);
  EXPECT_EQ(FromShiftJis(bytes).value_or(""), "0 各地の天気\r\n61250 船舶の報告\r\n1234567 漁業気象\r\n");
  auto read = ReadMarks(bytes);
  ASSERT_TRUE(std::holds_alternative<SectionMarks>(read)) << std::get<FileError>(read).message;
  EXPECT_EQ(std::get<SectionMarks>(read), marks);
  EXPECT_EQ(std::get<SectionMarks>(ReadMarks(WriteMarks({}))), SectionMarks{});
}

TEST(MarksFile, ReadsLinesInAnyOrderWithLineFeedsAndBlankLines) {
  auto read = ReadMarks(*ToShiftJis("\n90000 漁業気象\n\n  \r\n100 各地の天気"));
  ASSERT_TRUE(std::holds_alternative<SectionMarks>(read)) << std::get<FileError>(read).message;
  EXPECT_EQ(std::get<SectionMarks>(read), (SectionMarks{{100, Section::Stations}, {90000, Section::Fishery}}));
}

TEST(MarksFile, RefusesAFileWrongAnywhere) {
  const char* bad[] = {
      "100 各地の天気\r\nabc 船舶の報告\r\n",  // not a number
      "100 各地の天気\r\n200 天気図\r\n",      // not a part of the bulletin
      "-5 各地の天気\r\n",                     // before the recording
      "100各地の天気\r\n",                     // no blank
      "100\r\n",                               // no name
      "100 各地の天気\r\n200 各地の天気\r\n",  // one part twice
      "99999999999999999999 漁業気象\r\n",     // out of range
  };
  for (const char* text : bad) EXPECT_TRUE(std::holds_alternative<FileError>(ReadMarks(*ToShiftJis(text)))) << text;
  // Bytes that are no Shift-JIS at all.
  EXPECT_TRUE(std::holds_alternative<FileError>(ReadMarks("100 \x82\xff\x82\r\n")));
}

TEST(MarksPathFor, ReplacesTheWholeExtensionOfTheFileName) {
  struct Case {
    const char* recording;
    std::optional<std::string> marks;
  } cases[] = {
      {"/rec/20261220-1600.ogg", "/rec/20261220-1600.marks.txt"},
      // The name the recorder gives a file it is still writing leads to the
      // same marks as the finished file.
      {"/rec/20261220-1600.ogg.ogv", "/rec/20261220-1600.marks.txt"},
      {"/a.b/bulletin.wav", "/a.b/bulletin.marks.txt"},
      {"/rec/.hidden", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MarksPathFor(c.recording), c.marks) << c.recording;
}

}  // namespace
}  // namespace soraz
