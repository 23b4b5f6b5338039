/*
 * Tests the archive of evenings from the names up to whole folders. The first group works on text
 * alone: a noted date becomes a key, a key becomes a name and back, scores and thumbnails are made
 * and read. The second group runs on a fresh temporary folder per test, files evenings built by
 * the helpers, and in many places compares the folder's files before and after, which shows
 * whether a failed or refused call left something behind. Filing and deleting return an optional
 * error, so ASSERT_FALSE on such a call means that it succeeded.
 */
#include "store/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/map_commands.h"
#include "engine/svg_canvas.h"
#include "render/picture.h"
#include "store/observation_file.h"
#include "support/bulletin_fixtures.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

// The take-down time that fills in what a noted date lacks: its hour 16 appears where no hour was
// noted, and its date decides between this year and last.
constexpr EveningKey kBegan{2027, 1, 4, 16};

// Both outcomes become text, so a failed comparison prints a readable key, and an error cannot
// equal a key because it starts with "error: ".
std::string KeyText(const std::variant<EveningKey, FileError>& key) {
  if (auto* e = std::get_if<FileError>(&key)) return "error: " + e->message;
  const auto& k = std::get<EveningKey>(key);
  return std::to_string(k.year) + "-" + std::to_string(k.month) + "-" + std::to_string(k.day) + " " +
         std::to_string(k.hour);
}

// The rows cover separate rules. The era years come from Reiwa 9 = 2018 + 9 = 2027 and Heisei 31 =
// 1988 + 31 = 2019. "1/5 18" lies one day after the take-down of 4 January 2027, so it becomes
// 2026, while "1/3" keeps 2027 and borrows the hour 16.
TEST(EveningKey, FromTheNotedDate) {
  struct Case {
    const char* noted;
    EveningKey key;
  } cases[] = {
      {"", kBegan},
      {"　 ", kBegan},
      {"2027年1月3日18時", {2027, 1, 3, 18}},
      {"２０２７年１月３日１８時", {2027, 1, 3, 18}},
      {"1月3日18時", {2027, 1, 3, 18}},
      {"1月3日 18時00分", {2027, 1, 3, 18}},
      {"1月3日(日) 18:00", {2027, 1, 3, 18}},
      {"1月3日 18", {2027, 1, 3, 18}},
      {"１月３日午後６時", {2027, 1, 3, 18}},
      {"1月4日", {2027, 1, 4, 16}},  // no hour: the take-down's
      {"令和9年1月3日6時", {2027, 1, 3, 6}},
      {"平成31年4月30日12時", {2019, 4, 30, 12}},
      {"2027/1/3 18", {2027, 1, 3, 18}},
      {"2027-01-03 18:00", {2027, 1, 3, 18}},
      {"２０２７／０１／０３　１８：００", {2027, 1, 3, 18}},
      {"1/3 18", {2027, 1, 3, 18}},
      {"1/3", {2027, 1, 3, 16}},
      {"1.3", {2027, 1, 3, 16}},
      // No year, a date after the take-down's: last year's.
      {"12月31日18時", {2026, 12, 31, 18}},
      {"1/5 18", {2026, 1, 5, 18}},
      {"2024年2月29日18時", {2024, 2, 29, 18}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyText(EveningKeyOf(c.noted, kBegan)), KeyText(c.key)) << c.noted;
}

// Among the faults are a missing day, a day or hour out of range, two years or two hours, a year
// of two digits and an hour in kanji. A wrong date would file the evening under the wrong name, so
// an error is expected instead of a best guess.
TEST(EveningKey, NeverGuessesFromWhatDoesNotRead) {
  const char* cases[] = {
      "きのう",
      "18時",
      "1月",
      "1月32日",
      "2月29日18時",  // 2026 has no 29 February
      "2月30日",
      "1月3日25時",
      "13/1 18",
      "1/3/5/7/9",
      "27年1月3日",

      "2027年2028年1月3日",
      "1月3日18時19時",
      "123456789月1日",
      "1月3日 十八時 x",
      "1月3日 十八時",
      "令和九年1月3日18時",
  };
  for (const char* noted : cases) {
    auto key = EveningKeyOf(noted, kBegan);
    ASSERT_TRUE(std::holds_alternative<FileError>(key)) << noted << " read as " << KeyText(key);
    // The message quotes the text as it was noted, with its own widths and blanks.
    EXPECT_EQ(std::get<FileError>(key).message, std::string("観測日時「") + noted + "」を日付と時刻として読めません。");
  }
}

// The first take has no suffix and a later one adds "-2" or "-17". A name must have one spelling,
// or one evening could be filed twice: "-1", "-0" and "-02" are refused, and so is "-100" at the
// upper end.
TEST(EveningName, AndBack) {
  struct Case {
    EveningKey key;
    int take;
    const char* name;
  } cases[] = {
      {{2027, 1, 4, 18}, 1, "2027/01-04-18"},
      {{2027, 12, 31, 6},
       2,
       "2027/12-31-06"
       "-2"},
      {{1999, 2, 3, 0}, 17, "1999/02-03-00-17"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EveningName(c.key, c.take), c.name);
    auto back = ParseEveningName(c.name);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->first, c.key);
    EXPECT_EQ(back->second, c.take);
  }
  for (const char* bad : {"2027/01-04", "2027/13-04-18", "2027/02-30-18", "2027/01-04-24", "2027/01-04-18-1",
                          "2027/01-04-18-0", "2027/01-04-18-02", "2027/01-04-18-100", "2027-01-04-18", "2027/1-04-18",
                          "2027/01-04-18x", "../../01-04-18", "2027/01-04-18-"})
    EXPECT_FALSE(ParseEveningName(bad)) << bad;
}

// The extension is matched exactly, so ".DAT" is an evening's file while ".dat" and ".DAT.bak" are
// not. Joining the parsed name and the extension must give the path back.
TEST(EveningName, FilesOfAnEvening) {
  struct Case {
    const char* path;
    const char* name;  // nullptr: no evening's file
    EveningPart part;
  } cases[] = {
      {"2027/01-04-18.DAT", "2027/01-04-18", EveningPart::Entries},
      {"2027/01-04-18-3.CNT", "2027/01-04-18-3", EveningPart::Isobars},
      {"2027/01-04-18.ogg", "2027/01-04-18", EveningPart::RecordingOgg},
      {"2027/01-04-18.wav", "2027/01-04-18", EveningPart::RecordingWav},
      {"2027/01-04-18.marks.txt", "2027/01-04-18", EveningPart::Marks},
      {"2027/01-04-18.score.txt", "2027/01-04-18", EveningPart::Score},
      {"2027/01-04-18.thumb.svg", "2027/01-04-18", EveningPart::Thumbnail},
      {"2027/01-04-18.dat", nullptr, {}},
      {"2027/01-04-18.DAT.bak", nullptr, {}},
      {"2027/01-04-18", nullptr, {}},
      {"2027/readme.txt", nullptr, {}},
      {"2027/01-04-18.marks", nullptr, {}},
  };
  for (const auto& c : cases) {
    auto of = EveningFileOf(c.path);
    ASSERT_EQ(of.has_value(), c.name != nullptr) << c.path;
    if (!of) continue;
    EXPECT_EQ(of->first, c.name);
    EXPECT_EQ(of->second, c.part) << c.path;
    EXPECT_EQ(of->first + std::string(EveningExtension(of->second)), c.path);
  }
}

// A bulletin of `stations` reporting stations, `ships` ships and `items`
// fishery items, as its observation file.
std::string Bulletin(int stations, int ships, int items, int pressure = 1012) {
  // Ends with the program's own writer, so the tests hold real file bytes. Station pressures run
  // from 1012 to 1018 by default, and the values of ships and items shift with k, so that
  // neighbours differ.
  ObservationStore s;
  for (int i = 0; i < stations; ++i) s.TenkiData[i] = {0, 3, 2, 1, pressure + i % 7, 10};
  for (int k = 0; k < ships; ++k) fixtures::AddShip(s, 130 + k, 30, 1010 + k);
  for (int k = 0; k < items; ++k) fixtures::AddItem(s, {"高気圧", 120 + k, 40, 1030});
  NormaliseNegatives(s);
  return WriteObservationFile(s);
}

CheckEntries EntriesOf(const std::string& dat) { return std::get<CheckEntries>(ParseObservationFile(dat)); }

// The -1 in lost means just that this part lost something, whatever the number; the exact sum is
// checked against CheckTranscription. The indices 0, 1 and 2 are stations, ships and fishery
// items, and worst is the index of the part with losses, or nothing when there are none.
TEST(EveningScore, CountsWhatEachPartLost) {
  const std::string published = Bulletin(54, 3, 2);
  struct Case {
    const char* what;
    std::string typed;
    int lost[3];
    std::optional<int> worst;
  } cases[] = {
      {"all of it", published, {0, 0, 0}, std::nullopt},
      {"no ships", Bulletin(54, 0, 2), {0, -1, 0}, 1},
      {"no fishery", Bulletin(54, 3, 0), {0, 0, -1}, 2},
      {"half the stations", Bulletin(27, 3, 2), {-1, 0, 0}, 0},
  };
  const CheckEntries p = EntriesOf(published);
  for (const auto& c : cases) {
    const EveningScore score = ScoreOf(EntriesOf(c.typed), p);
    const CheckResult whole = CheckTranscription(EntriesOf(c.typed), p);
    EXPECT_EQ(score.right, whole.right) << c.what;
    EXPECT_EQ(score.published, whole.published) << c.what;
    EXPECT_EQ(score.lost[0] + score.lost[1] + score.lost[2], whole.published - whole.right) << c.what;
    for (int part = 0; part < 3; ++part)
      EXPECT_EQ(score.lost[part] > 0, c.lost[part] != 0) << c.what << " part " << part;
    EXPECT_EQ(WorstPart(score), c.worst) << c.what;

    const std::string file = ScoreFileText(score, CheckReport(whole));
    // The report is in the same file as the score, so the parser must find its figures with that
    // text still there.
    EXPECT_EQ(ParseScoreFile(file), score) << c.what;
    EXPECT_NE(file.find(CheckReport(whole)), std::string::npos);
  }
}

// Right and lost must add up to published: 10 + 5 + 5 + 0 = 20 is accepted with CRLF at the end of
// this test, and a third loss of 1 makes it 21. The row with -5 and 15 has the right sum, so it is
// refused for the sign. Order, blank and last line end count too.
TEST(EveningScore, RefusesAScoreFileThatDoesNotAddUp) {
  const char* cases[] = {
      "",
      "照合 10/20\n",
      "照合 10/20\n各地の天気 5\n船舶の報告 5\n",
      "照合 10/20\n各地の天気 5\n船舶の報告 5\n漁業気象 1\n",  // 11 lost of 10
      "照合 21/20\n各地の天気 0\n船舶の報告 0\n漁業気象 0\n",
      "照合 x/20\n各地の天気 5\n船舶の報告 5\n漁業気象 0\n",
      "照合 10/20\n各地の天気 -5\n船舶の報告 15\n漁業気象 0\n",
      "照合 10/20\n船舶の報告 5\n各地の天気 5\n漁業気象 0\n",
      "照合 10/20\n各地の天気5\n船舶の報告 5\n漁業気象 0\n",
      "照合 10/20\n各地の天気 5\n船舶の報告 5\n漁業気象 0",
      "score 10/20\n各地の天気 5\n船舶の報告 5\n漁業気象 0\n",
  };
  for (const char* text : cases) EXPECT_FALSE(ParseScoreFile(text)) << text;
  const auto crlf = ParseScoreFile("照合 10/20\r\n各地の天気 5\r\n船舶の報告 5\r\n漁業気象 0\r\n");
  ASSERT_TRUE(crlf);
  EXPECT_EQ(*crlf, (EveningScore{10, 20, {5, 5, 0}}));
}

std::string MapSvg(const std::string& dat) {
  ObservationStore store;
  ApplyObservationFile(store, std::get<ObservationFileData>(ParseObservationFile(dat)));
  SvgCanvas canvas;
  DrawWholeMap(store, canvas, MapLayers{}, false);
  return canvas.Document(kPictureWidth, kPictureHeight, store.IroSettei[1]);
}

TEST(EveningThumbnail, TheSameDrawingSmaller) {
  const std::string map = MapSvg(Bulletin(54, 3, 2));
  for (int width : {160, 1, 2 * kPictureWidth}) {
    auto small = ThumbnailOfSvg(map, width);
    ASSERT_TRUE(small) << width;
    // The expected height keeps the picture's proportions and is at least 1, since a very small
    // width could otherwise round it to 0.
    const long height = std::max(1L, std::lround(double(width) * kPictureHeight / kPictureWidth));
    const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    EXPECT_NE(small->find(size), std::string::npos) << width;
    // Only the size of the root changed: the view box and every element stay.
    const std::string viewbox =
        "viewBox=\"0 0 " + std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) + "\"";
    EXPECT_NE(small->find(viewbox), std::string::npos);
    EXPECT_EQ(small->substr(small->find(viewbox)), map.substr(map.find(viewbox)));
  }
  EXPECT_FALSE(ThumbnailOfSvg("not a map", 160));
  EXPECT_FALSE(ThumbnailOfSvg(map, 0));
  // A root element whose height stands before its width and that has no view box is refused, not
  // rewritten.
  EXPECT_FALSE(ThumbnailOfSvg("<svg xmlns=\"x\" height=\"3\" width=\"4\">", 160));
}

class ArchiveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "soraz_archive_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Folder(const std::string& sub = "") const { return sub.empty() ? dir_.string() : (dir_ / sub).string(); }

  // Every file under the folder, by its path in it, with its bytes.
  std::map<std::string, std::string> Tree(const std::string& folder) const {
    // The map sorts by path, so two trees compare equal whatever order the directory is walked in.
    // Folders themselves do not appear, which lets tests put an empty folder in the way and still
    // compare.
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file())
        tree[fs::relative(e.path(), folder).string()] = std::get<std::string>(ReadWholeFile(e.path().string()));
    return tree;
  }

  fs::path dir_;
};

EveningFiles Evening(int stations, int ships, int items) {
  EveningFiles f;
  f.entries = Bulletin(stations, ships, items);
  return f;
}

// Three evenings taken down one after another, each filed under its own
// date; the folder read again from nothing lists all three, newest first,
// and gives back every file byte for byte.
TEST_F(ArchiveFolder, ThreeEveningsFiledListedAndReadBack) {
  const std::string folder = Folder();
  struct Case {
    EveningKey key;
    EveningFiles files;
    int reports;
  };
  // The last figure is the sum of the three counts: 54 + 3 + 2 = 59, 40, and 10 + 5 + 1 = 16. The
  // dates cross a year's end, so the evenings lie in two year folders.
  std::vector<Case> cases = {
      {{2026, 12, 31, 16}, Evening(54, 3, 2), 59},
      {{2027, 1, 1, 16}, Evening(40, 0, 0), 40},
      {{2027, 1, 2, 16}, Evening(10, 5, 1), 16},
  };
  cases[0].files.isobars = "CNT bytes";
  // The length is given because the text holds a zero byte; without it the string would end after
  // "OggS".
  cases[0].files.recording_ogg = std::string("OggS\0\x02", 6);
  cases[0].files.marks = "1200 各地の天気\r\n";
  cases[1].files.score = ScoreFileText({30, 40, {10, 0, 0}}, "report\n");
  cases[2].files.thumbnail = *ThumbnailOfSvg(MapSvg(cases[2].files.entries), 160);
  for (const auto& c : cases) {
    const std::string name = FreeEveningName(folder, c.key);
    EXPECT_EQ(name, EveningName(c.key));
    ASSERT_FALSE(FileEvening(folder, name, c.files)) << name;
  }
  const ArchiveListing listing = ListArchive(folder);
  EXPECT_TRUE(listing.problems.empty());
  ASSERT_EQ(listing.evenings.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The listing is newest first, so its entry 0 is the last case and the index runs backwards: 3
    // - 1 - 0 = 2.
    const Case& c = cases[cases.size() - 1 - i];
    const ArchivedEvening& e = listing.evenings[i];
    EXPECT_EQ(e.name, EveningName(c.key));
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.reports, c.reports) << e.name;
    EXPECT_EQ(e.score.has_value(), c.files.score.has_value()) << e.name;
    EXPECT_EQ(e.has_isobars, c.files.isobars.has_value()) << e.name;
    EXPECT_EQ(e.has_recording, c.files.recording_ogg.has_value()) << e.name;
    EXPECT_EQ(e.has_thumbnail, c.files.thumbnail.has_value()) << e.name;
    auto read = ReadEvening(folder, e.name);
    ASSERT_TRUE(std::holds_alternative<EveningFiles>(read)) << e.name;
    EXPECT_EQ(std::get<EveningFiles>(read), c.files) << e.name;
  }
  EXPECT_EQ(listing.evenings[1].score, (EveningScore{30, 40, {10, 0, 0}}));

  // A second take-down of an hour already kept is its next take.
  EXPECT_EQ(FreeEveningName(folder, cases[1].key), EveningName(cases[1].key, 2));
}

TEST_F(ArchiveFolder, FilingAgainReplacesTheEveningWhole) {
  const std::string folder = Folder();
  const std::string name = EveningName({2027, 1, 4, 18});
  EveningFiles first = Evening(54, 0, 0);
  first.isobars = "old isobars";
  first.score = ScoreFileText({1, 2, {1, 0, 0}}, "");
  ASSERT_FALSE(FileEvening(folder, name, first));
  // Entries changed after the comparison: the old score and isobars are no
  // longer this evening's.
  EveningFiles second = Evening(50, 1, 0);
  // The second set has neither isobars nor score, and filing it must remove the old files: just
  // the entries remain, one file in the tree.
  ASSERT_FALSE(FileEvening(folder, name, second));
  EXPECT_EQ(std::get<EveningFiles>(ReadEvening(folder, name)), second);
  EXPECT_EQ(Tree(folder).size(), 1u);
}

// The broadcast recording is copied in with the evening, the original left
// where it was; filed again without one, the evening keeps it; one that is
// neither .ogg nor .wav, or cannot be read, files nothing.
TEST_F(ArchiveFolder, TheRecordingIsCopiedInAndKept) {
  const std::string folder = Folder();
  const std::string name = EveningName({2027, 1, 4, 18});
  std::string sound(300000, '\0');
  // The pattern repeats after 251 bytes, a prime, so a block of a power-of-two size lost or
  // doubled in copying shifts it and shows in the comparison.
  for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<char>(i * 7 % 251);
  const std::string made = Folder("20270104-1800.wav");
  ASSERT_FALSE(SaveAtomically(made, sound));
  EveningFiles files = Evening(54, 1, 0);
  files.marks = "marks";
  ASSERT_FALSE(FileEvening(folder, name, files, made));
  EXPECT_EQ(std::get<std::string>(ReadWholeFile(made)), sound);
  EveningFiles expected = files;
  expected.recording_wav = sound;
  EXPECT_EQ(std::get<EveningFiles>(ReadEvening(folder, name)), expected);
  EveningFiles again = Evening(50, 1, 0);
  ASSERT_FALSE(FileEvening(folder, name, again));
  // The entries alone are taken over from the second filing. The marks, absent from it, stay along
  // with the recording, unlike the score and isobars in the test before.
  expected.entries = again.entries;
  EXPECT_EQ(std::get<EveningFiles>(ReadEvening(folder, name)), expected);

  struct Case {
    const char* what;
    std::string recording;
  } refused[] = {
      {"not a recording", Folder("20270104-1800.mp3")},
      {"not there", Folder("gone.ogg")},
      {"a folder", Folder("folder.ogg")},
  };
  // The .mp3 holds readable bytes, so its extension is the reason for the refusal; the second path
  // is not created at all.
  ASSERT_FALSE(SaveAtomically(refused[0].recording, sound));
  fs::create_directory(refused[2].recording);
  const auto before = Tree(folder);
  for (const Case& c : refused) {
    // The entries differ from those on file, so a filing that got part of the way would change the
    // tree.
    EXPECT_TRUE(FileEvening(folder, name, Evening(30, 0, 0), c.recording)) << c.what;
    EXPECT_EQ(Tree(folder), before) << c.what;
  }
}

// A write that fails changes nothing: neither the evening there before nor
// its siblings, and no file is left half-written.
TEST_F(ArchiveFolder, AFailedFilingLosesNothing) {
  const std::string folder = Folder();
  const std::string name = EveningName({2027, 1, 4, 18});
  EveningFiles kept = Evening(54, 2, 1);
  kept.marks = "marks";
  ASSERT_FALSE(FileEvening(folder, name, kept));
  const auto before = Tree(folder);

  // New entries come with new isobars, and the isobar file is the one that cannot be saved. The
  // old entries must still be there afterwards, whichever of the two is written first.
  EveningFiles next = Evening(30, 0, 0);
  next.isobars = "new isobars";
  // A folder where the isobar file would go: its save fails, as root too.
  fs::create_directory(Folder(name + ".CNT"));
  auto failed = FileEvening(folder, name, next);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "同じ名前のフォルダーがあります。");
  EXPECT_EQ(Tree(folder), before);
  fs::remove(Folder(name + ".CNT"));

  // Entries that are not an observation file are never filed.
  EveningFiles broken = kept;
  broken.entries = kept.entries.substr(0, kept.entries.size() / 2);
  EXPECT_TRUE(FileEvening(folder, name, broken));
  EXPECT_TRUE(FileEvening(folder, "../x", kept));
  EXPECT_EQ(Tree(folder), before);
  // Into a folder that is not there.
  EXPECT_TRUE(FileEvening(Folder("none"), name, kept));
  EXPECT_FALSE(fs::exists(Folder("none")));
}

TEST_F(ArchiveFolder, DeletesAnEveningAndOnlyIt) {
  const std::string folder = Folder();
  const std::string a = EveningName({2027, 1, 4, 18}), b = EveningName({2027, 1, 5, 18});
  EveningFiles files = Evening(54, 0, 0);
  files.isobars = "cnt";
  files.thumbnail = "<svg/>";
  ASSERT_FALSE(FileEvening(folder, a, files));
  ASSERT_FALSE(FileEvening(folder, b, files));
  EXPECT_FALSE(DeleteEvening(folder, a));
  const auto listing = ListArchive(folder);
  ASSERT_EQ(listing.evenings.size(), 1u);
  EXPECT_EQ(listing.evenings[0].name, b);
  EXPECT_EQ(Tree(folder).size(), 3u);
  auto again = DeleteEvening(folder, a);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->message, "その記録はもうありません。");
}

TEST_F(ArchiveFolder, NamesABrokenEveningAndListsTheRest) {
  const std::string folder = Folder();
  ASSERT_FALSE(FileEvening(folder, EveningName({2027, 1, 4, 18}), Evening(54, 0, 0)));
  ASSERT_FALSE(SaveAtomically(Folder("2027/01-05-18.DAT"), "各地の天気, 54\r\n"));
  // A bad score costs the evening its score but not its place in the list, while bad entries cost
  // the evening itself. Notes and a folder of another name are passed over without a problem
  // entry.
  ASSERT_FALSE(SaveAtomically(Folder("2027/01-04-18.score.txt"), "not a score"));
  ASSERT_FALSE(SaveAtomically(Folder("2027/notes.txt"), "not an evening"));
  fs::create_directory(Folder("misc"));
  const auto listing = ListArchive(folder);
  ASSERT_EQ(listing.evenings.size(), 1u);
  EXPECT_FALSE(listing.evenings[0].score);
  ASSERT_EQ(listing.problems.size(), 2u);
  // rfind with position 0 tests for a prefix, so the wording after the path is left open.
  EXPECT_EQ(listing.problems[0].rfind("2027/01-04-18.score.txt: ", 0), 0u) << listing.problems[0];
  EXPECT_EQ(listing.problems[1].rfind("2027/01-05-18.DAT: ", 0), 0u) << listing.problems[1];
  // What cannot be read is not exported as if it were not there.
  EXPECT_TRUE(std::holds_alternative<FileError>(ExportArchive(folder)));
}

// An archive moves as one zip: exported, imported into another folder (and
// back), every file the same; what is already there is never replaced.
TEST_F(ArchiveFolder, ExportedAndImportedWhole) {
  const std::string from = Folder("from"), to = Folder("to");
  fs::create_directory(from);
  fs::create_directory(to);
  EveningFiles one = Evening(54, 3, 2), two = Evening(20, 1, 0);
  one.isobars = "cnt";
  two.score = ScoreFileText({1, 1, {0, 0, 0}}, "");
  ASSERT_FALSE(FileEvening(from, EveningName({2027, 1, 4, 18}), one));
  ASSERT_FALSE(FileEvening(from, EveningName({2027, 1, 5, 18}), two));
  auto zip = ExportArchive(from);
  ASSERT_TRUE(std::holds_alternative<std::string>(zip));

  auto imported = ImportArchive(to, std::get<std::string>(zip));
  ASSERT_TRUE(std::holds_alternative<ImportOutcome>(imported));
  EXPECT_EQ(std::get<ImportOutcome>(imported).added, 2);
  EXPECT_EQ(Tree(to), Tree(from));
  auto back = ExportArchive(to);
  EXPECT_EQ(std::get<std::string>(back), std::get<std::string>(zip));

  // Again: all there already.
  imported = ImportArchive(to, std::get<std::string>(zip));
  EXPECT_EQ(std::get<ImportOutcome>(imported).same, 2);
  EXPECT_EQ(Tree(to), Tree(from));

  // A different take-down of the same hour is kept beside, not over.
  ASSERT_FALSE(FileEvening(to, EveningName({2027, 1, 4, 18}), Evening(5, 0, 0)));
  imported = ImportArchive(to, std::get<std::string>(zip));
  const auto outcome = std::get<ImportOutcome>(imported);
  EXPECT_EQ(outcome.renamed, 1);
  EXPECT_EQ(outcome.same, 1);
  EXPECT_EQ(std::get<EveningFiles>(ReadEvening(to, EveningName({2027, 1, 4, 18}, 2))), one);
  EXPECT_EQ(std::get<EveningFiles>(ReadEvening(to, EveningName({2027, 1, 4, 18}))), Evening(5, 0, 0));
  // And a third import finds that take too.
  imported = ImportArchive(to, std::get<std::string>(zip));
  // Both count as same: the copy is recognised under take 2, and no take 3 is made.
  EXPECT_EQ(std::get<ImportOutcome>(imported).same, 2);
}

TEST_F(ArchiveFolder, AnImportThatCannotBeReadWholeChangesNothing) {
  const std::string folder = Folder();
  ASSERT_FALSE(FileEvening(folder, EveningName({2027, 1, 4, 18}), Evening(54, 0, 0)));
  const auto before = Tree(folder);
  const std::string good = Bulletin(54, 0, 0);
  struct Case {
    const char* what;
    // Each case starts with a good evening, so an import that wrote as it read would leave it
    // behind and change the tree. A null message accepts whatever text the error has.
    std::vector<ZipMember> members;
    const char* message;
  } cases[] = {
      {"a file of no evening",
       {{"2027/01-06-18.DAT", good}, {"2027/notes.txt", "x"}},
       "記録のファイルではないものが入っています: 2027/notes.txt"},
      {"entries cut short", {{"2027/01-06-18.DAT", good}, {"2027/01-07-18.DAT", good.substr(0, 40)}}, nullptr},
      {"siblings without entries",
       {{"2027/01-06-18.DAT", good}, {"2027/01-07-18.CNT", "x"}},
       "2027/01-07-18.DAT がありません。"},
  };
  for (const auto& c : cases) {
    auto imported = ImportArchive(folder, std::get<std::string>(WriteStoredZip(c.members)));
    ASSERT_TRUE(std::holds_alternative<FileError>(imported)) << c.what;
    if (c.message) {
      EXPECT_EQ(std::get<FileError>(imported).message, c.message);
    }
    EXPECT_EQ(Tree(folder), before) << c.what;
  }
  // The write itself failing half-way: a folder where the second evening's
  // file would go.
  fs::create_directory(Folder("2027/01-07-18.DAT"));
  auto imported = ImportArchive(
      folder, std::get<std::string>(WriteStoredZip({{"2027/01-06-18.DAT", good}, {"2027/01-07-18.DAT", good}})));
  EXPECT_TRUE(std::holds_alternative<FileError>(imported));
  fs::remove(Folder("2027/01-07-18.DAT"));
  EXPECT_EQ(Tree(folder), before);
}

}  // namespace
}  // namespace soraz
