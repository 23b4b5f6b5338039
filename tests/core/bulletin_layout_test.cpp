// However a bulletin text is laid out when it is pasted, the reader gives the
// same entries and says the same of each sentence.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/relaying.h"
#include "store/bulletin_text.h"
#include "store/file_io.h"
#include "store/text_rules.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Published-style texts: the samples and the fixtures (read as the reader
// reads them, Shift-JIS or UTF-8, into UTF-8), and excerpts whose words a
// layout has broken before: a half-width name, a half-width unit, a name
// the table spells otherwise.
std::vector<std::pair<std::string, std::string>> Texts() {
  std::vector<std::pair<std::string, std::string>> texts = {
      {"half-width name", "ﾊﾊﾞﾛﾌｽｸでは、南西の風、風力3、曇り、1012ﾍｸﾄﾊﾟｽｶﾙ、26度。"},
      {"half-width station part",
       "各地の天気です。\nﾎﾟﾛﾅｲｽｸでは､北の風､風力2､雪､10ﾍｸﾄﾊﾟｽｶﾙ､-15度｡\nｳﾗｼﾞｵｽﾄｸは入電がありません。\n"
       "ﾀﾞﾘﾈｺﾞﾙｽｸでは、東の風、風力3、霧、12ﾍｸﾄﾊﾟｽｶﾙ、15度。"},
      {"unknown and beyond",
       "秋田では、西の風、風力3、曇り、気圧不明、3度。\nマニラでは、南西の風、風力2、晴れ、"
       "05ヘクトパスカル、42度。\n漁業気象。北緯20度、東経125度には、895hPaの台風第3号があります。"},
  };
  for (const char* dir : {"/samples", "/tests/fixtures"})
    for (const auto& e : fs::directory_iterator(std::string(SORAZ_SOURCE_DIR) + dir)) {
      if (e.path().extension() != ".TXT") continue;
      auto bytes = ReadWholeFile(e.path().string());
      EXPECT_TRUE(std::holds_alternative<std::string>(bytes)) << e.path();
      if (!std::holds_alternative<std::string>(bytes)) continue;
      std::string text = std::get<std::string>(bytes);
      if (relaying::Decode(text).empty())
        if (auto utf8 = FromShiftJis(text)) text = *utf8;
      EXPECT_FALSE(relaying::Decode(text).empty()) << e.path();
      texts.emplace_back(e.path().filename().string(), text);
    }
  return texts;
}

// The first line where two readings part, as the user would see it.
std::string FirstDifference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t line = want.rfind('\n', at) == std::string::npos ? 0 : want.rfind('\n', at) + 1;
  return "\n  got:  " + got.substr(line, got.find('\n', at) - line) +
         "\n  want: " + want.substr(line, want.find('\n', at) - line);
}

std::vector<int> EveryWidth() {
  std::vector<int> widths;
  for (int w = 2; w <= 80; ++w) widths.push_back(w);
  return widths;
}

TEST(BulletinLayout, EveryLayoutReadsAsTheTextItself) {
  int compared = 0;
  for (const auto& [name, text] : Texts()) {
    SCOPED_TRACE(name);
    const BulletinText first = ParseBulletinText(text);
    ASSERT_FALSE(first.Empty()) << ReviewLines(first.review);
    const std::string want = relaying::Reading(first);
    for (const relaying::Layout& layout : relaying::Layouts(text, EveryWidth())) {
      if (!layout.bytes) continue;
      const std::string got = relaying::Reading(ParseBulletinText(*layout.bytes));
      EXPECT_TRUE(got == want) << layout.name << FirstDifference(got, want);
      ++compared;
    }
  }
  // Every layout of every text, but for Shift-JIS where a text has no form
  // in it.
  EXPECT_GT(compared, 6 * 6 * 79);
}

// The two the layout broke: a voicing mark after a line break or a blank
// joins its kana.
TEST(BulletinLayout, AVoicingMarkAfterABreakJoinsItsKana) {
  const char* const kTexts[] = {
      "ﾊﾊ\nﾞﾛﾌｽｸでは、南西の風、風力3、曇り、1012ﾍｸﾄﾊﾟｽｶﾙ、26度。",
      "ﾊﾊ\r\nﾞﾛﾌｽｸでは、南西の風、風力3、曇り、1012ﾍｸﾄﾊ\nﾟｽｶﾙ、26度。",
      "ﾊﾊ ﾞﾛﾌｽｸでは、南西の風、風力3、曇り、1012ﾍｸﾄﾊ　ﾟｽｶﾙ、26度。",
      "ハハ\u3099ロフスクでは、南西の風、風力3、曇り、1012ヘクトハ\u309Aスカル、26度。",
      "ハハ\n\u3099ロフスクでは、南西の風、風力3、曇り、1012ヘクトハ\n\u309Aスカル、26度。",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const BulletinText t = ParseBulletinText(text);
    ASSERT_EQ(t.stations.size(), 1u) << ReviewLines(t.review);
    EXPECT_EQ(t.stations[0].index, 32);
    EXPECT_EQ(t.stations[0].pressure, 1012);
    EXPECT_TRUE(t.review.empty()) << ReviewLines(t.review);
  }
}

}  // namespace
}  // namespace soraz
