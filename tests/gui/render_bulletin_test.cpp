// soraz-render on bulletin texts: drawn like the observation file of the
// same bulletin, written out as one, and compared with a reference.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/render.h"
#include "store/file_io.h"
#include "support/render_run.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// Ends in a slash, so the tests append the file name directly.
const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

class RenderBulletinTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
  // A file that cannot be read gives a marker and not an empty string, so a missing output differs
  // from the sample and is recognisable in the failure message.
  std::string Bytes(const std::string& path) {
    auto r = ReadWholeFile(path);
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<unreadable>";
  }
};

TEST_F(RenderBulletinTest, ATextIsDrawnAsItsObservationFileAndWrittenAsOne) {
  Outcome text = Render({"--svg", Path("t.svg"), "--dat", Path("t.dat"), kSamples + "SPRING.TXT"});
  ASSERT_EQ(text.status, 0) << text.err;
  Outcome dat = Render({"--svg", Path("d.svg"), kSamples + "SPRING.DAT"});
  ASSERT_EQ(dat.status, 0) << dat.err;
  // Both pictures are compared byte for byte, so the text has to fill the store exactly as the
  // observation file does. The next check asks the same of the file written from it.
  EXPECT_EQ(Bytes(Path("t.svg")), Bytes(Path("d.svg")));
  EXPECT_EQ(Bytes(Path("t.dat")), Bytes(kSamples + "SPRING.DAT"));
  // What the text says that the store cannot hold is told, with its line.
  EXPECT_NE(text.err.find("SPRING.TXT:"), std::string::npos);
  EXPECT_NE(text.err.find("使いません"), std::string::npos);
}

TEST_F(RenderBulletinTest, TheCheckIsPrintedAndADifferenceIsNoFailure) {
  Outcome same = Render({"--check", kSamples + "WINTER.DAT", kSamples + "WINTER.TXT"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("得点　"), std::string::npos);
  EXPECT_NE(same.out.find("（100.0%）"), std::string::npos) << same.out;

  // The file after --check is the reference and the last argument is the input. In the expected
  // line the input's wind, 北東, stands first and the published 東 second. Status 0 shows that
  // differing is a result and not an error.
  Outcome other = Render({"--check", kSamples + "SPRING.TXT", kSamples + "WINTER.DAT"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_NE(other.out.find("石垣島　風向 北東（入力）／東（発表）"), std::string::npos) << other.out;
  EXPECT_EQ(other.out.find("（100.0%）"), std::string::npos);
}

TEST_F(RenderBulletinTest, TextsAndReferencesThatCannotBeReadFail) {
  // A readable text without any bulletin in it. It has to be refused like a missing file, both as
  // the input and as the reference.
  std::ofstream(Path("NOTHING.TXT"), std::ios::binary) << "あしたは晴れるでしょう。";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* named;
  } cases[] = {
      {{"--dat", Path("o.dat"), Path("NOTHING.TXT")}, 1, "NOTHING.TXT"},
      {{"--check", Path("NOTHING.TXT"), kSamples + "WINTER.DAT"}, 1, "NOTHING.TXT"},
      {{"--check", Path("NONE.DAT"), kSamples + "WINTER.DAT"}, 1, "NONE.DAT"},
      {{"--dat", Path("o.dat"), kSamples + "NONE.CNT"}, 2, "usage"},
  };
  // In the last row NONE.CNT does not exist, yet the status is 2 and not 1: asking for an
  // observation file from an isobar file is refused as wrong usage before the input is read.
  for (const Case& c : cases) {
    Outcome r = Render(c.args);
    EXPECT_EQ(r.status, c.status) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_FALSE(fs::exists(Path("o.dat")));
}

// The bulletin written out is one the renderer reads again into the same
// observation file; its script goes beside it in the same run.
TEST_F(RenderBulletinTest, TheBulletinOfTheInputIsWrittenAsTextAndScript) {
  Outcome r = Render({"--text", Path("W.TXT"), "--script", Path("W.script"), kSamples + "WINTER.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Nothing is dropped on the way from the store to the text, so there is no notice, unlike when
  // SPRING.TXT is read.
  EXPECT_EQ(r.err, "");
  const std::string text = Bytes(Path("W.TXT"));
  EXPECT_TRUE(text.starts_with("気象通報です。\n\nはじめに各地の天気です。\n石垣島では、")) << text;
  EXPECT_TRUE(Bytes(Path("W.script")).starts_with("part\tentry\tpause_ms\tkana\nopening\t-1\t4000\t"))
      << Bytes(Path("W.script"));
  // Closes the circle: file to text and text to file must give the sample's bytes again.
  Outcome again = Render({"--dat", Path("W.DAT"), Path("W.TXT")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Bytes(Path("W.DAT")), Bytes(kSamples + "WINTER.DAT"));
}

TEST_F(RenderBulletinTest, ABulletinWithNothingToReadIsNotWritten) {
  // A file that parses but holds zero entries in each of its three parts. The error is therefore
  // about having nothing to read out, not about a broken file, and neither output may be created.
  std::ofstream(Path("EMPTY.DAT"), std::ios::binary) << "x,0\r\nh\r\n\r\nx,0\r\nh\r\n\r\nx,0\r\nh\r\n";
  Outcome r = Render({"--text", Path("E.TXT"), "--script", Path("E.script"), Path("EMPTY.DAT")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing to read out"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("E.TXT")));
  EXPECT_FALSE(fs::exists(Path("E.script")));
  // An isobar file carries no reports to read out, so this is wrong usage, status 2, whether or
  // not the file exists.
  EXPECT_EQ(Render({"--text", Path("E.TXT"), kSamples + "NONE.CNT"}).status, 2);
}

}  // namespace
}  // namespace soraz
