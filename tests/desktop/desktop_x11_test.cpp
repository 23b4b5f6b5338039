// What a listener meets on an ordinary desktop, under a real X server and
// window manager: the windows the map window opens are owned by it, stay
// above it and go with it, open beside it and not over one another; the
// chart style changes every layer shown; the comparison's report is saved
// to a new file and replaces an old one only when the listener agrees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "desktop/x_session.h"

namespace soraz::xtest {
namespace {

const std::string kSamples = std::string(SORAZ_SOURCE_DIR) + "/samples/";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A window that came with the command and stays (not the please-wait window
// that a command shows while it works).
std::optional<WindowId> NewWindowThatStays(const XSession& x, const std::vector<WindowId>& before) {
  std::optional<WindowId> stays;
  XSession::WaitUntil([&] {
    const auto id = x.WaitForNewWindow(before, 1);
    if (!id) return false;
    Pause(0.3);
    const std::vector<WindowId> now = x.Stacking();
    if (std::find(now.begin(), now.end(), *id) == now.end()) return false;
    stays = id;
    return true;
  });
  return stays;
}

bool Above(const std::vector<WindowId>& stacking, WindowId upper, WindowId lower) {
  const auto u = std::find(stacking.begin(), stacking.end(), upper);
  const auto l = std::find(stacking.begin(), stacking.end(), lower);
  return u != stacking.end() && l != stacking.end() && u > l;
}

bool Has(const std::vector<std::string>& atoms, const std::string& atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::string Describe(const Frame& f) {
  std::ostringstream s;
  s << f.width << "x" << f.height << "+" << f.x << "+" << f.y;
  return s.str();
}

// The map's picture area: the window's inside below its menu bar.
Picture PictureArea(const Picture& window) {
  constexpr int kPictureHeight = 425;
  Picture p;
  if (window.height < kPictureHeight) return p;
  p.width = window.width;
  p.height = kPictureHeight;
  const auto first =
      window.rgb.begin() + static_cast<std::ptrdiff_t>(window.height - kPictureHeight) * window.width * 3;
  p.rgb.assign(first, window.rgb.end());
  return p;
}

// The map once the commands before have been drawn: two shots in a row
// alike.
Picture SettledMap(const XSession& x) {
  Picture last = PictureArea(x.Shot(x.map()));
  XSession::WaitUntil([&] {
    Pause(0.3);
    Picture now = PictureArea(x.Shot(x.map()));
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

// The title as the window manager wrote it in the window's title bar: the
// run of columns around the bar's middle that differ from the bar itself
// (each row's commonest colour), letters a few columns apart kept together.
Picture TitleLetters(const XSession& x, WindowId id) {
  const Frame f = x.FrameOf(id);
  const Picture bar = x.ShotOfScreen(f.x, f.y, f.width, f.title);
  if (bar.width == 0 || bar.height == 0) return {};
  auto at = [&](int col, int row) { return &bar.rgb[(static_cast<size_t>(row) * bar.width + col) * 3]; };
  std::vector<bool> ink(bar.width, false);
  for (int row = 0; row < bar.height; ++row) {
    std::map<std::array<unsigned char, 3>, int> seen;
    for (int col = 0; col < bar.width; ++col) {
      const unsigned char* p = at(col, row);
      ++seen[{p[0], p[1], p[2]}];
    }
    const auto common = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
    for (int col = 0; col < bar.width; ++col) {
      const unsigned char* p = at(col, row);
      int off = 0;
      for (int c = 0; c < 3; ++c) off += std::abs(p[c] - common[c]);
      if (off > 60) ink[col] = true;
    }
  }
  int first = -1;
  for (int d = 0; d < bar.width / 4 && first < 0; ++d) {
    if (ink[bar.width / 2 - d])
      first = bar.width / 2 - d;
    else if (ink[bar.width / 2 + d])
      first = bar.width / 2 + d;
  }
  if (first < 0) return {};
  constexpr int kGap = 8;
  int left = first, right = first;
  for (int c = left - 1; c >= 0 && left - c <= kGap; --c)
    if (ink[c]) left = c;
  for (int c = right + 1; c < bar.width && c - right <= kGap; ++c)
    if (ink[c]) right = c;
  Picture letters;
  letters.width = right - left + 1;
  letters.height = bar.height;
  for (int row = 0; row < bar.height; ++row) letters.rgb.insert(letters.rgb.end(), at(left, row), at(right, row) + 3);
  return letters;
}

class Desktop : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    x = std::make_unique<XSession>(width, height, SORAZ_PROGRAM);
    ASSERT_TRUE(x->ok()) << x->problem();
  }
  void Read(const char* command, const char* dialog, const std::string& file) {
    ASSERT_TRUE(x->Menu(command));
    ASSERT_TRUE(x->ChooseFile(dialog, file)) << dialog;
  }
  void TearDown() override {
    if (HasFailure() && x) std::cerr << "The program's output:\n" << x->ProgramLog() << "\n";
  }
  std::unique_ptr<XSession> x;
};

TEST_F(Desktop, EveryWindowIsOwnedByTheMapStaysAboveItAndGoesWithIt) {
  Open(1920, 1080);
  Read("cntLoad", "観測データ読みこみ", kSamples + "WINTER.DAT");
  struct Case {
    const char* command;
    const char* dialog = nullptr;  // the file dialog it asks first
    std::string file = {};
    // The window's title, for one that may show a please-wait window after
    // it.
    const char* title = nullptr;
  };
  const Case cases[] = {
      {"cntTenki"},
      {"cntSenpaku"},
      {"cntGyogyou"},
      {"cntSyusei"},
      {"cntRenzoku"},
      {"cntColor"},
      {"cntDanmen"},
      {"cntTenken"},
      {"cntBunLoad", "気象通報の文の読みこみ", kSamples + "SPRING.TXT"},
      {"cntSyougou", "照合する発表の読みこみ", kSamples + "WINTER.TXT"},
      {"cntHousou"},
      {"cntRensyuu", nullptr, {}, "練習"},
      {"cntKiroku"},
  };
  std::vector<WindowId> owned;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::vector<WindowId> before = x->Stacking();
    ASSERT_TRUE(x->Menu(c.command));
    if (c.dialog) {
      ASSERT_TRUE(x->ChooseFile(c.dialog, c.file));
    }
    const auto id = c.title ? x->WaitForWindow(c.title, 60) : NewWindowThatStays(*x, before);
    ASSERT_TRUE(id) << "no window opened";
    SCOPED_TRACE(x->Name(*id));
    EXPECT_EQ(x->TransientFor(*id), x->map());
    const std::vector<std::string> type = x->Atoms(*id, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(Has(type, "_NET_WM_WINDOW_TYPE_DIALOG") || Has(type, "_NET_WM_WINDOW_TYPE_UTILITY"))
        << (type.empty() ? "no type" : type.front());
    owned.push_back(*id);
  }

  // A click on the map, as far as the window manager is concerned.
  ASSERT_TRUE(x->Activate(x->map()));
  Pause(0.3);
  const std::vector<WindowId> stacking = x->Stacking();
  for (WindowId id : owned) EXPECT_TRUE(Above(stacking, id, x->map())) << x->Name(id) << " is behind the map";

  // Minimised with the map, and back with it.
  x->Tool({"xdotool", "windowminimize", std::to_string(x->map())});
  for (WindowId id : owned) {
    EXPECT_TRUE(XSession::WaitUntil([&] { return Has(x->Atoms(id, "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"); }, 5))
        << x->Name(id) << " stays on the screen without its map";
  }
  ASSERT_TRUE(x->Activate(x->map()));
  for (WindowId id : owned) {
    EXPECT_TRUE(XSession::WaitUntil([&] { return !Has(x->Atoms(id, "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"); }, 5))
        << x->Name(id) << " did not come back with the map";
  }
  // One minimised alone comes back when its command is chosen again.
  x->Tool({"xdotool", "windowminimize", std::to_string(owned.front())});
  ASSERT_TRUE(
      XSession::WaitUntil([&] { return Has(x->Atoms(owned.front(), "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"); }));
  ASSERT_TRUE(x->Menu(cases[0].command));
  EXPECT_TRUE(
      XSession::WaitUntil([&] { return !Has(x->Atoms(owned.front(), "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"); }, 5));
}

// The speech server may take seconds to start, or never come up; listing
// its voices took minutes in the sanitizers' build. 練習 shows at once all
// the same, and the program goes on answering while the voice is prepared.
TEST_F(Desktop, ThePracticeWindowShowsAtOnceWhileTheSpeechServerIsStillStarting) {
  char dir[] = "/tmp/soraz-speechd.XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string server = std::string(dir) + "/speech-dispatcher";
  {
    // Started as the speech server is, it never answers, and ends with the
    // program that started it.
    std::ofstream script(server);
    script << "#!/bin/sh\nwhile kill -0 \"$PPID\" 2>/dev/null; do sleep 0.2; done\n";
  }
  ASSERT_EQ(chmod(server.c_str(), 0700), 0);
  x = std::make_unique<XSession>(1920, 1080, SORAZ_PROGRAM, std::vector<std::string>{"SPEECHD_CMD=" + server});
  ASSERT_TRUE(x->ok()) << x->problem();
  ASSERT_TRUE(x->Menu("cntRensyuu"));
  const auto practice = x->WaitForWindow("練習", 60);
  ASSERT_TRUE(practice) << "練習 waits for the speech server";
  EXPECT_EQ(x->TransientFor(*practice), x->map());
  ASSERT_TRUE(x->Menu("cntTenki"));
  EXPECT_TRUE(x->WaitForWindow("気象データの入力", 60)) << "the program no longer answers";
  x.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

class EntryWindowsOnScreen : public Desktop, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(EntryWindowsOnScreen, OpenSideBySideBesideTheMapAndMoveClearOfALargerMap) {
  const auto [width, height] = GetParam();
  Open(width, height);
  const char* const commands[] = {"cntTenki", "cntSenpaku", "cntGyogyou"};
  const char* const titles[] = {"気象データの入力", "船舶からの報告データの入力", "漁業気象データの入力"};
  std::vector<WindowId> windows;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(x->Menu(commands[i]));
    const auto id = x->WaitForWindow(titles[i]);
    ASSERT_TRUE(id) << titles[i];
    windows.push_back(*id);
  }
  Pause(0.3);
  const Frame map = x->FrameOf(x->map());
  std::vector<Frame> frames;
  for (WindowId id : windows) frames.push_back(x->FrameOf(id));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(std::string(titles[i]) + " at " + Describe(frames[i]) + ", the map at " + Describe(map));
    EXPECT_TRUE(frames[i].Inside(width, height));
    EXPECT_FALSE(frames[i].Overlaps(map));
    for (int j = i + 1; j < 3; ++j)
      EXPECT_FALSE(frames[i].Overlaps(frames[j])) << titles[j] << " " << Describe(frames[j]);
  }

  // A larger map: each window where the screen has room beside it, and
  // never off the screen.
  for (const char* size : {"cntOokisa150", "cntOokisa200"}) {
    SCOPED_TRACE(size);
    const Frame before = x->FrameOf(x->map());
    ASSERT_TRUE(x->Menu(size));
    ASSERT_TRUE(XSession::WaitUntil([&] { return x->FrameOf(x->map()).width > before.width; }));
    Pause(0.5);
    const Frame larger = x->FrameOf(x->map());
    const std::vector<WindowId> stacking = x->Stacking();
    std::vector<Frame> moved;
    for (WindowId id : windows) moved.push_back(x->FrameOf(id));
    // The map's title bar, by which the listener moves and raises it.
    const Frame title_bar{larger.x, larger.y, larger.width, larger.title};
    ASSERT_GT(title_bar.height, 0);
    for (int i = 0; i < 3; ++i) {
      // Both screens have room for the three side by side, over the map if
      // need be: never one over another, where its keys would go unseen.
      for (int j = 0; j < i; ++j)
        EXPECT_FALSE(moved[i].Overlaps(moved[j]))
            << titles[i] << " at " << Describe(moved[i]) << " over " << titles[j] << " at " << Describe(moved[j]);
      const Frame f = moved[i];
      SCOPED_TRACE(std::string(titles[i]) + " at " + Describe(f) + ", the map at " + Describe(larger));
      EXPECT_TRUE(f.Inside(width, height));
      EXPECT_FALSE(f.Overlaps(title_bar)) << "over the map's title bar";
      EXPECT_TRUE(Above(stacking, windows[i], x->map()));
      // Where the screen beside the map has room for all three (a column to
      // its right, a row below it), each hides no more of the map than a
      // strip along its edge. A free area as large as three windows is not
      // room when its strips are narrower than one.
      const int right = (width - larger.Right()) / f.width * (height / f.height);
      const int below = (height - larger.Bottom()) / f.height * (larger.Right() / f.width);
      if (right + below >= 3) {
        const int w = std::min(f.Right(), larger.Right()) - std::max(f.x, larger.x);
        const int h = std::min(f.Bottom(), larger.Bottom()) - std::max(f.y, larger.y);
        EXPECT_FALSE(w > 0 && h > 0 && w * h > f.width * f.height / 4);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EntryWindowsOnScreen, ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 1024}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(Desktop, TheOfficialStyleRedrawsEveryLayerShown) {
  Open(1920, 1080);
  Read("cntLoad", "観測データ読みこみ", kSamples + "WINTER.DAT");
  const char* const layers[] = {"cntTizu", "cntTouatu2", "cntKigou", "cntHuuryoku", "cntZensen"};
  for (const char* layer : layers) ASSERT_TRUE(x->Menu(layer));
  const Picture classic = SettledMap(*x);
  ASSERT_GT(classic.width, 0);

  ASSERT_TRUE(x->Menu("cntKisyoutyou"));
  const Picture switched = SettledMap(*x);
  ASSERT_TRUE(x->Menu("cntKisyoutyou"));
  EXPECT_TRUE(SettledMap(*x) == classic) << "switching back did not give the classic map again";

  // The same layers drawn afresh in the official style.
  ASSERT_TRUE(x->Menu("cntClsLine"));
  ASSERT_TRUE(x->Menu("cntKisyoutyou"));
  for (const char* layer : layers) ASSERT_TRUE(x->Menu(layer));
  const Picture official = SettledMap(*x);
  EXPECT_FALSE(official == classic);
  EXPECT_TRUE(switched == official) << "the switch did not redraw every layer";
}

TEST_F(Desktop, TheComparisonIsSavedToANewFileAndReplacesOneOnlyWhenAsked) {
  Open(1920, 1080);
  Read("cntLoad", "観測データ読みこみ", kSamples + "WINTER.DAT");
  Read("cntSyougou", "照合する発表の読みこみ", kSamples + "WINTER.TXT");
  const auto report = x->WaitForWindow("照合の結果");
  ASSERT_TRUE(report);
  // Beside the map: touching it, not over it.
  const Frame map = x->FrameOf(x->map()), beside = x->FrameOf(*report);
  EXPECT_FALSE(beside.Overlaps(map)) << Describe(beside) << " over the map at " << Describe(map);
  EXPECT_TRUE(beside.x == map.Right() || beside.y == map.Bottom())
      << Describe(beside) << " far from the map at " << Describe(map);
  const std::string target = x->Home() + "/kekka";
  const std::string file = target + ".TXT";
  const auto save = [&] {
    EXPECT_TRUE(x->Activate(*report));
    x->Keys({"alt+s"});
    return x->ChooseFile("照合の結果の保存", target);
  };

  ASSERT_TRUE(save());
  ASSERT_TRUE(XSession::WaitUntil([&] { return std::filesystem::exists(file); }, 5)) << "no file " << file;
  const std::string saved = Slurp(file);
  EXPECT_FALSE(saved.empty());

  { std::ofstream(file, std::ios::binary) << "old"; }
  const std::vector<WindowId> before = x->Stacking();
  ASSERT_TRUE(save());
  auto question = x->WaitForNewWindow(before);
  ASSERT_TRUE(question) << "no question before an old file is replaced";
  EXPECT_TRUE(x->TransientFor(*question) == *report || x->TransientFor(*question) == x->map());
  ASSERT_TRUE(x->Activate(*question));
  x->Keys({"Escape"});
  ASSERT_TRUE(XSession::WaitUntil([&] {
    const std::vector<WindowId> now = x->Stacking();
    return std::find(now.begin(), now.end(), *question) == now.end();
  }));
  Pause(0.3);
  EXPECT_EQ(Slurp(file), "old");

  ASSERT_TRUE(save());
  question = x->WaitForNewWindow(before);
  ASSERT_TRUE(question);
  ASSERT_TRUE(x->Activate(*question));
  x->Keys({"Return"});
  EXPECT_TRUE(XSession::WaitUntil([&] { return Slurp(file) == saved; }, 5));

  // The report is put away with Esc, and with Return when shown again.
  ASSERT_TRUE(x->Activate(*report));
  x->Keys({"Escape"});
  EXPECT_TRUE(x->WaitForNoWindow("照合の結果", 5));
  Read("cntSyougou", "照合する発表の読みこみ", kSamples + "WINTER.TXT");
  const auto again = x->WaitForWindow("照合の結果");
  ASSERT_TRUE(again);
  ASSERT_TRUE(x->Activate(*again));
  x->Keys({"Return"});
  EXPECT_TRUE(x->WaitForNoWindow("照合の結果", 5));
}

TEST_F(Desktop, TheIntervalQuestionIsWideEnoughForItsTitle) {
  Open(1280, 1024);
  ASSERT_TRUE(x->Menu("cntTKankaku"));
  const std::string title = "等圧線の間隔（かんかく）の変更";
  const auto question = x->WaitForWindow(title);
  ASSERT_TRUE(question);
  ASSERT_TRUE(x->Activate(*question));
  const Frame shown = x->FrameOf(*question);
  const Picture letters = TitleLetters(*x, *question);
  ASSERT_GT(letters.width, 0);
  // The same title in a window far wider than it: what the whole title
  // looks like. As shown, none of it may be cut for an ellipsis.
  x->Tool({"xdotool", "windowsize", std::to_string(*question), "900", std::to_string(shown.height - shown.title)});
  ASSERT_TRUE(XSession::WaitUntil([&] { return x->FrameOf(*question).width > 890; }, 5));
  Pause(0.3);
  const Picture whole = TitleLetters(*x, *question);
  EXPECT_GT(whole.width, 0);
  EXPECT_TRUE(letters == whole) << "the title was cut: " << letters.width << " columns of " << whole.width
                                << " in a window " << Describe(shown);
  x->Keys({"Escape"});
  EXPECT_TRUE(x->WaitForNoWindow(title, 5));
}

TEST_F(Desktop, AltInTheDataCheckGoesOnToTheMapsMenus) {
  Open(1280, 1024);
  ASSERT_TRUE(x->Menu("cntTenken"));
  const auto check = x->WaitForWindow("データの点検");
  ASSERT_TRUE(check);
  ASSERT_TRUE(x->Activate(*check));
  x->Keys({"alt"});
  // The map comes to the front with its first menu marked; Down opens it
  // and Return takes its first item, the observation file's dialog.
  ASSERT_TRUE(XSession::WaitUntil(
      [&] {
        return std::strtoul(x->Tool({"xdotool", "getactivewindow"}).out.c_str(), nullptr, 10) == x->map();
      },
      5));
  x->Keys({"Down", "Return"});
  const auto dialog = x->WaitForWindow("観測データ読みこみ", 10);
  ASSERT_TRUE(dialog) << "Alt in the check reached no menu";
  ASSERT_TRUE(x->Activate(*dialog));
  x->Keys({"Escape"});
  EXPECT_TRUE(x->WaitForNoWindow("観測データ読みこみ", 5));
}

TEST_F(Desktop, TheFileDialogsOpenBesideTheMap) {
  Open(1280, 1024);
  const struct {
    const char* command;
    const char* dialog;
  } cases[] = {
      {"cntLoad", "観測データ読みこみ"}, {"cntSave", "観測データ保存"}, {"cntBunLoad", "気象通報の文の読みこみ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(x->Menu(c.command));
    const auto dialog = x->WaitForWindow(c.dialog);
    ASSERT_TRUE(dialog);
    const Frame map = x->FrameOf(x->map()), beside = x->FrameOf(*dialog);
    EXPECT_FALSE(beside.Overlaps(map)) << Describe(beside) << " over the map at " << Describe(map);
    EXPECT_TRUE(beside.x == map.Right() || beside.y == map.Bottom())
        << Describe(beside) << " far from the map at " << Describe(map);
    EXPECT_TRUE(beside.Inside(x->width(), x->height())) << Describe(beside);
    ASSERT_TRUE(x->Activate(*dialog));
    x->Keys({"Escape"});
    ASSERT_TRUE(x->WaitForNoWindow(c.dialog, 5));
  }
}

}  // namespace
}  // namespace soraz::xtest
