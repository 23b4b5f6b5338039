// The program as a listener meets it: a private X server (Xvfb) with a real
// window manager (openbox), the real program in it, driven by XTEST keys
// (xdotool) and looked at from outside (xprop, xwininfo, import), as the
// window manager and the person see it.
//
// Every session has its own server on the display number Xvfb picks itself
// (-displayfd), its own temporary home, and ends everything it started.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace soraz::xtest {

using WindowId = unsigned long;

struct Frame {
  int x = 0, y = 0, width = 0, height = 0;  // the window with its decoration
  bool decorated = false;                   // the window manager has framed it
  int title = 0;                            // the decoration above the inside
  bool operator==(const Frame&) const = default;
  int Right() const { return x + width; }    // one past
  int Bottom() const { return y + height; }  // one past
  bool Overlaps(const Frame& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
  bool Inside(int screen_width, int screen_height) const {
    return x >= 0 && y >= 0 && Right() <= screen_width && Bottom() <= screen_height;
  }
};

// An RGB picture of a window, as the X server shows it.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture&) const = default;
};

struct Run {
  int status = -1;  // exit status, -1 when it could not run or was killed
  std::string out;
};

class XSession {
 public:
  // Starts the server at this size, the window manager and the program
  // (`program`, with the working directory `Home()`); the welcome message is
  // answered. `ok()` says whether all of that worked, `problem()` why not.
  // `env` (NAME=value) is put over the program's environment.
  XSession(int width, int height, const std::string& program, const std::vector<std::string>& env = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& Home() const { return home_; }
  // What the program wrote on stdout and stderr so far.
  std::string ProgramLog() const;
  int width() const { return width_; }
  int height() const { return height_; }

  // A tool of the X session, with this session's display.
  Run Tool(const std::vector<std::string>& argv) const;

  // Managed windows, bottom to top.
  std::vector<WindowId> Stacking() const;
  std::string Name(WindowId id) const;
  // The window of that title once the window manager manages it (waits).
  std::optional<WindowId> WaitForWindow(const std::string& title, double seconds = 15) const;
  // A window managed now that was not in `before` (waits).
  std::optional<WindowId> WaitForNewWindow(const std::vector<WindowId>& before, double seconds = 15) const;
  // Waits until no managed window has that title.
  bool WaitForNoWindow(const std::string& title, double seconds = 15) const;
  WindowId map() const { return map_; }

  std::optional<WindowId> TransientFor(WindowId id) const;
  std::vector<std::string> Atoms(WindowId id, const std::string& property) const;
  // The window with its decoration, once the window manager has placed it.
  Frame FrameOf(WindowId id) const;
  // The window's inside, without its decoration.
  Picture Shot(WindowId id) const;
  // A part of the screen as shown, decorations included.
  Picture ShotOfScreen(int x, int y, int width, int height) const;

  // XTEST keys to whatever has the focus; `Activate` gives it to a window.
  void Keys(const std::vector<std::string>& keys) const;
  void TypeText(const std::string& text) const;
  bool Activate(WindowId id) const;

  // Chooses the menu item `name` of the map window from the keyboard: Alt,
  // the cursor keys along the menu bar and down the menus, Return.
  bool Menu(const std::string& name) const;

  // Types `path` into the program's file dialog of that title and takes it.
  bool ChooseFile(const std::string& dialog_title, const std::string& path) const;

  // Waits until `done` is true, polling; false at the timeout.
  template <class F>
  static bool WaitUntil(F done, double seconds = 15);

 private:
  pid_t Start(const std::vector<std::string>& argv, const std::string& log, const std::vector<std::string>& env);
  void Stop(pid_t& pid);
  Frame FrameNow(WindowId id) const;

  int width_, height_;
  std::string home_;
  std::string display_;
  std::string problem_;
  pid_t xvfb_ = -1, wm_ = -1, program_ = -1;
  WindowId map_ = 0;
};

void Pause(double seconds);

template <class F>
bool XSession::WaitUntil(F done, double seconds) {
  for (double waited = 0; waited < seconds; waited += 0.05) {
    if (done()) return true;
    Pause(0.05);
  }
  return done();
}

}  // namespace soraz::xtest
