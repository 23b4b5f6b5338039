/*
 * Runs a virtual X display with a window manager and the program under test on it, and drives that
 * program from outside as a user would. The constructor brings up Xvfb, openbox and the program in
 * that order, waiting for one before it starts the next, and on a failed step leaves its reason in
 * problem_. Questions about windows go through Tool, which runs a command such as xprop and hands
 * back its text to be parsed. Windows appear and change some time after the command that causes
 * them, so the waiting methods repeat these questions until the answer fits or time runs out. Menu
 * and ChooseFile first give their window the focus, because keys go to whichever window has it.
 */
#include "desktop/x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/menu_table.h"

extern char** environ;

namespace soraz::xtest {

namespace {

// The pointers lead into `strings` itself, so the vector must stay alive and unchanged while they
// are in use. The null at the end is how exec-style calls find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// The environment of this process with `extra` (NAME=value) put over it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // An inherited entry is dropped when its name is also in `extra`, so a new DISPLAY does not
    // stand beside the old one. A name given twice within `extra` stays twice.
    for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Takes the first "0x" in the text and reads up to the first character that is no hex digit:
// "window id # 0x1400007" gives 0x1400007.
std::optional<WindowId> ParseId(const std::string& text) {
  const auto at = text.find("0x");
  if (at == std::string::npos) return std::nullopt;
  return std::strtoul(text.c_str() + at, nullptr, 16);
}

// The numbers after the last "=" of an xprop line, or after a label of
// xwininfo.
std::vector<long> Numbers(const std::string& text) {
  std::vector<long> out;
  const char* p = text.c_str();
  while (*p) {
    // A minus counts as a sign just before a digit and is skipped elsewhere. The whole text is
    // scanned: "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" gives 1, 1, 20 and 5, while "not
    // found." gives an empty list.
    if ((*p >= '0' && *p <= '9') || (*p == '-' && p[1] >= '0' && p[1] <= '9')) {
      char* end = nullptr;
      out.push_back(std::strtol(p, &end, 10));
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// The first number between the label and the end of its line: "Width: 640" gives 640 for "Width:".
// A missing label gives 0 as well, so a caller cannot tell it from a real zero.
long Field(const std::string& xwininfo, const std::string& label) {
  const auto at = xwininfo.find(label);
  if (at == std::string::npos) return 0;
  const auto end = xwininfo.find('\n', at);
  const std::vector<long> n = Numbers(xwininfo.substr(at + label.size(), end - at - label.size()));
  return n.empty() ? 0 : n.front();
}

std::string Hex(WindowId id) {
  std::ostringstream s;
  s << "0x" << std::hex << id;
  return s.str();
}

}  // namespace

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Starts a program in the background with no input and with both output streams appended to `log`.
// Returns -1 if it could not be started, which Stop accepts.
pid_t XSession::Start(const std::vector<std::string>& argv, const std::string& log,
                      const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Must follow the opening of descriptor 1, since it copies what that descriptor is at this
  // moment.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> args = argv, environment = Environment(env);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(), Pointers(environment).data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Asks the process to end, looks 100 times at 0.05 s apart (about 5 s), then kills it. The waitpid
// calls also collect its exit status, so no zombie is left behind.
void XSession::Stop(pid_t& pid) {
  // To kill(), zero or a negative number means a whole group of processes, so a pid that was not
  // started must not reach it.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    Pause(0.05);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  pid = -1;
}

// A failed step returns instead of throwing, so the object is complete and its destructor still
// stops whatever was started. Callers ask ok() before using the session.
XSession::XSession(int width, int height, const std::string& program, const std::vector<std::string>& program_env)
    : width_(width), height_(height) {
  // An array and not a string literal, because mkdtemp writes the name it chose over the X's.
  char dir[] = "/tmp/soraz-xtest.XXXXXX";
  if (!mkdtemp(dir)) {
    problem_ = "no temporary directory";
    return;
  }
  home_ = dir;

  // Xvfb writes the display it found free to the pipe.
  int fds[2];
  if (pipe(fds) != 0) {
    problem_ = "no pipe";
    return;
  }
  {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb needs just the writing end. It inherits that one under the same number, which is why
    // the number can be passed with -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string log = home_ + "/xvfb.log";
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    std::vector<std::string> environment = Environment({});
    if (posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, Pointers(args).data(), Pointers(environment).data()) != 0)
      xvfb_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // With our copy of the writing end closed, the read below ends if Xvfb dies without writing.
  // Otherwise it would wait forever.
  close(fds[1]);
  // Read byte by byte up to the newline, since Xvfb may keep the pipe open after it: "99" and a
  // newline make the display ":99".
  std::string number;
  char c;
  while (xvfb_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  display_ = ":" + number;

  const std::string runtime = home_ + "/runtime";
  mkdir(runtime.c_str(), 0700);
  // The program finds its settings and cache in the fresh home, not in the user's own. Qt is told
  // to use X even if the tests run under Wayland, and the sound server's address names a socket
  // that nothing here creates.
  const std::vector<std::string> env = {"DISPLAY=" + display_,
                                        "HOME=" + home_,
                                        "XDG_CONFIG_HOME=" + home_,
                                        "XDG_CACHE_HOME=" + home_,
                                        "XDG_RUNTIME_DIR=" + runtime,
                                        "QT_QPA_PLATFORM=xcb",
                                        "LANG=C.UTF-8",
                                        "PULSE_SERVER=unix:" + runtime + "/none"};
  wm_ = Start({"openbox", "--sm-disable"}, home_ + "/openbox.log", env);
  // The window manager is running once it has named itself on the root.
  if (wm_ <= 0 || !WaitUntil([&] {
        return Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("0x") != std::string::npos;
      })) {
    problem_ = "openbox did not start";
    return;
  }

  // This moves the whole test process, and the children started later inherit the directory. A
  // relative `program` path with a slash in it would be looked up from here.
  if (chdir(home_.c_str()) != 0) {
    problem_ = "cannot enter " + home_;
    return;
  }
  std::vector<std::string> with_extra = env;
  with_extra.insert(with_extra.end(), program_env.begin(), program_env.end());
  program_ = Start({program}, home_ + "/program.log", with_extra);
  // The welcome message comes first; the map window behind it.
  const auto welcome = WaitForWindow("はじめに", 60);
  if (program_ <= 0 || !welcome || !Activate(*welcome)) {
    problem_ = "the program did not show its welcome message";
    return;
  }
  Keys({"Return"});
  const auto map = WaitForWindow("Soraz", 30);
  // Both conditions matter: the map can be listed while the welcome message is still open and
  // would take the keys.
  if (!map || !WaitForNoWindow("はじめに")) {
    problem_ = "the map window did not open";
    return;
  }
  map_ = *map;
  if (!Activate(map_)) problem_ = "the map window does not take the focus";
}

XSession::~XSession() {
  // The reverse of the starting order, so that the program and the window manager end while their
  // display still exists.
  Stop(program_);
  Stop(wm_);
  Stop(xvfb_);
  // SORAZ_XTEST_KEEP keeps the home with the logs, to look at a failure.
  if (!home_.empty() && !std::getenv("SORAZ_XTEST_KEEP")) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

std::string XSession::ProgramLog() const {
  std::ifstream in(home_ + "/program.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a command to its end and returns what it wrote to standard output; its error output is
// dropped. The status keeps its initial value unless the command started and exited normally.
Run XSession::Tool(const std::vector<std::string>& argv) const {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv, environment = Environment({"DISPLAY=" + display_});
  pid_t pid = -1;
  const bool started =
      posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(), Pointers(environment).data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The read loop ends when no writer is left, so our own copy of the writing end has to go first.
  close(fds[1]);
  char buffer[65536];
  ssize_t n;
  while (started && (n = read(fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  // Waiting comes after the output has been read to its end. The other way round, a command with
  // more output than the pipe holds, such as a large one, would block while we wait for it.
  int status = 0;
  if (started && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

std::vector<WindowId> XSession::Stacking() const {
  std::vector<WindowId> ids;
  const std::string out = Tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).out;
  // The property lists windows from the bottom to the top, and this order is kept, so a later id
  // lies above an earlier one.
  for (auto at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
    ids.push_back(std::strtoul(out.c_str() + at, nullptr, 16));
  return ids;
}

std::string XSession::Name(WindowId id) const {
  const std::string out = Tool({"xprop", "-id", Hex(id), "_NET_WM_NAME"}).out;
  // From the first quote to the last, so quotes inside the title stay part of it. With a single
  // quote both positions are equal and the name is empty.
  const auto open = out.find('"'), close = out.rfind('"');
  if (open == std::string::npos || close <= open) return {};
  return out.substr(open + 1, close - open - 1);
}

// If several windows bear the title, the topmost is returned, because the loop runs on to the end
// of the stacking list. Nothing is returned when the time runs out.
std::optional<WindowId> XSession::WaitForWindow(const std::string& title, double seconds) const {
  std::optional<WindowId> found;
  WaitUntil(
      [&] {
        for (WindowId id : Stacking())
          if (Name(id) == title) found = id;
        return found.has_value();
      },
      seconds);
  return found;
}

// `before` has to be taken ahead of the command that opens the window, or the new window would
// count as an old one. Of several new windows the topmost is returned.
std::optional<WindowId> XSession::WaitForNewWindow(const std::vector<WindowId>& before, double seconds) const {
  std::optional<WindowId> found;
  WaitUntil(
      [&] {
        for (WindowId id : Stacking())
          if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
        return found.has_value();
      },
      seconds);
  return found;
}

bool XSession::WaitForNoWindow(const std::string& title, double seconds) const {
  return WaitUntil(
      [&] {
        for (WindowId id : Stacking())
          if (Name(id) == title) return false;
        return true;
      },
      seconds);
}

std::optional<WindowId> XSession::TransientFor(WindowId id) const {
  const std::string out = Tool({"xprop", "-id", Hex(id), "WM_TRANSIENT_FOR"}).out;
  if (out.find("window id") == std::string::npos) return std::nullopt;
  return ParseId(out.substr(out.find("window id")));
}

// "_NET_WM_STATE(ATOM) = A, B" gives "A" and "B". A property that is not set has no " = " in its
// line and gives an empty list.
std::vector<std::string> XSession::Atoms(WindowId id, const std::string& property) const {
  const std::string out = Tool({"xprop", "-id", Hex(id), property}).out;
  std::vector<std::string> atoms;
  const auto eq = out.find(" = ");
  if (eq == std::string::npos) return atoms;
  std::istringstream list(out.substr(eq + 3));
  std::string atom;
  while (std::getline(list, atom, ',')) {
    atom.erase(0, atom.find_first_not_of(" \n"));
    atom.erase(atom.find_last_not_of(" \n") + 1);
    if (!atom.empty()) atoms.push_back(atom);
  }
  return atoms;
}

Frame XSession::FrameOf(WindowId id) const {
  // The window manager decorates and moves a window a moment after it lists
  // it: the frame once it has its extents and stays the same.
  Frame last = FrameNow(id), now;
  WaitUntil(
      [&] {
        Pause(0.1);
        now = FrameNow(id);
        // Settled means two readings alike, 0.1 s or more apart, with the extents known. If that
        // does not happen within 5 s, the last reading is returned as it is.
        const bool settled = now == last && now.decorated;
        last = now;
        return settled;
      },
      5);
  return last;
}

// Widens the window's inside by the window manager's borders. An inside of 400x300 at 101,121 with
// extents 1, 1, 20, 5 gives a frame of 402x325 at 100,101 with a title bar 20 high.
Frame XSession::FrameNow(WindowId id) const {
  const std::string info = Tool({"xwininfo", "-id", Hex(id)}).out;
  // left, right, top, bottom
  std::vector<long> extents = Numbers(Tool({"xprop", "-id", Hex(id), "_NET_FRAME_EXTENTS"}).out);
  Frame f;
  f.decorated = extents.size() == 4;
  // Without extents the frame is just the inside of the window, and `decorated` tells FrameOf to
  // go on waiting.
  if (!f.decorated) extents = {0, 0, 0, 0};
  f.x = static_cast<int>(Field(info, "Absolute upper-left X:") - extents[0]);
  f.y = static_cast<int>(Field(info, "Absolute upper-left Y:") - extents[2]);
  f.width = static_cast<int>(Field(info, "Width:") + extents[0] + extents[1]);
  f.height = static_cast<int>(Field(info, "Height:") + extents[2] + extents[3]);
  f.title = static_cast<int>(extents[2]);
  return f;
}

namespace {

Picture ReadPpm(const std::string& file) {
  Picture p;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> p.width >> p.height >> max;
  // One whitespace byte parts the header from the pixels. Skipping more would lose pixels whose
  // bytes happen to look like blanks.
  in.get();
  if (magic != "P6" || max != 255 || p.width <= 0 || p.height <= 0) return {};
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  // A file shorter than its header promises gives an empty picture rather than a partly filled
  // one.
  if (!in) return {};
  return p;
}

}  // namespace

// The depth of 8 bits gives the maximum of 255 that ReadPpm insists on. A failed shot gives an
// empty picture, and the next shot overwrites the file.
Picture XSession::Shot(WindowId id) const {
  const std::string file = home_ + "/shot.ppm";
  if (Tool({"import", "-window", Hex(id), "-depth", "8", "ppm:" + file}).status != 0) return {};
  return ReadPpm(file);
}

// Cuts the area out of the root window, so the picture has the title bars and whatever lies on top
// there. An area 402 wide and 20 high at 100,101 is written "402x20+100+101".
Picture XSession::ShotOfScreen(int x, int y, int width, int height) const {
  const std::string file = home_ + "/screen.ppm";
  const std::string area =
      std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
  if (Tool({"import", "-window", "root", "-crop", area, "+repage", "-depth", "8", "ppm:" + file}).status != 0)
    return {};
  return ReadPpm(file);
}

// Each element is a key or a combination in xdotool's spelling, such as "ctrl+a". No window is
// named, so the caller activates the right one first.
void XSession::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "40"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Tool(argv);
}

void XSession::TypeText(const std::string& text) const { Tool({"xdotool", "type", "--delay", "10", text}); }

bool XSession::Activate(WindowId id) const {
  // xdotool prints ids in decimal, unlike xprop. If there is no active window the empty output
  // reads as 0, which matches no real window.
  const auto active = [&] { return std::strtoul(Tool({"xdotool", "getactivewindow"}).out.c_str(), nullptr, 10) == id; };
  // The request is repeated if the focus has not arrived after 2 s, so a failure takes about 6 s.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Tool({"xdotool", "windowactivate", std::to_string(id)});
    if (WaitUntil(active, 2)) return true;
  }
  return false;
}

// Chooses a command by its name in the menu table, using the keyboard. True means that the keys
// were sent; what the command did is for the caller to check.
bool XSession::Menu(const std::string& name) const {
  // The path of the item in the menu table: its menu on the bar, its place
  // in that menu and, for a submenu's item, in the submenu. Separators take
  // no place.
  int bar = -1, item = -1, sub = -1;
  bool found = false;
  for (const MenuEntry& e : kMenuTable) {
    const bool separator = std::strcmp(e.caption, "-") == 0;
    if (e.depth == 0) {
      ++bar;
      item = -1;
    } else if (e.depth == 1 && !separator) {
      ++item;
      sub = -1;
    } else if (e.depth == 2 && !separator) {
      ++sub;
    }
    if (name == e.name) {
      // An entry on the bar itself is a menu and not a command, so its name counts as not found.
      found = e.depth > 0;
      if (e.depth == 1) sub = -1;
      break;
    }
  }
  if (!found || !Activate(map_)) return false;
  Keys({"alt"});
  // The first Down opens the menu with its first item marked, and `item` more reach the wanted
  // one. The third item of the second menu (bar 1, item 2) takes Right, Down, Down, Down, Return.
  std::vector<std::string> keys(static_cast<size_t>(bar), "Right");
  keys.push_back("Down");
  keys.insert(keys.end(), static_cast<size_t>(item), "Down");
  if (sub >= 0) {
    // Right opens the submenu with its first item marked, so here too the zero-based place is the
    // number of Downs.
    keys.push_back("Right");
    keys.insert(keys.end(), static_cast<size_t>(sub), "Down");
  }
  keys.push_back("Return");
  Keys(keys);
  return true;
}

bool XSession::ChooseFile(const std::string& dialog_title, const std::string& path) const {
  const auto dialog = WaitForWindow(dialog_title);
  if (!dialog || !Activate(*dialog)) return false;
  // Marks the name already in the field, so that the typed path replaces it instead of being added
  // to it.
  Keys({"ctrl+a"});
  TypeText(path);
  Keys({"Return"});
  // A question that follows may have the same title: the dialog's own
  // window must be gone.
  return WaitUntil([&] {
    const std::vector<WindowId> now = Stacking();
    return std::find(now.begin(), now.end(), *dialog) == now.end();
  });
}

}  // namespace soraz::xtest
