// A back end with no display: tests queue input, run until idle and read what each window shows.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace tk {

class HeadlessBackend : public Backend {
 public:
  // A program run on this back end can be given input and leave a picture behind:
  //   TK_HEADLESS_EVENTS  input for the first window, a script of steps (headless_script.h);
  //   TK_HEADLESS_SCREENSHOT  a BMP file written with what the first window shows when it closes;
  //   TK_HEADLESS_ANNOUNCEMENTS  a text file written with what the windows announce, a line each.
  // Message boxes are answered with Enter, and their text is written to standard error.
  HeadlessBackend();

  struct Window {
    WindowOptions options;
    Surface pixels;  // what the window shows: everything presented so far
    bool visible = false;
    bool captured = false;
  };

  const char* name() const override { return "headless"; }
  WindowId createWindow(const WindowOptions& options) override;
  void destroyWindow(WindowId id) override;
  void showWindow(WindowId id) override;
  void present(WindowId id, const Surface& client, const Rect& dirty) override;
  std::optional<Event> waitEvent() override;
  std::optional<Event> pollEvent() override;
  Size screenSize() override { return screen_; }
  void setCapture(WindowId id, bool on) override;
  void tellScreenReaders(WindowId id, const ReaderUpdate& update) override;

  // An event addressed here goes to the active window: the newest modal box, else the first window.
  static constexpr WindowId kActiveWindow = -1;

  // --- for tests ---
  void setScreenSize(Size s) { screen_ = s; }
  void push(const Event& e) { queue_.push_back(e); }
  void mouseDown(WindowId w, int x, int y, MouseButton b = MouseButton::Left, unsigned shift = 0);
  void mouseUp(WindowId w, int x, int y, MouseButton b = MouseButton::Left, unsigned shift = 0);
  void mouseMove(WindowId w, int x, int y, unsigned shift = 0);
  void key(WindowId w, Key k, unsigned shift = 0);  // a key pressed and released
  // Files (or, with `text`, one text) dropped on a window.
  void drop(WindowId w, std::vector<std::string> items, bool text = false);
  void activate(WindowId w, const std::string& control);  // a screen reader presses a button
  void requestClose(WindowId w);
  void resize(WindowId w, int width, int height);
  bool pending() const { return !queue_.empty(); }

  const Window* window(WindowId id) const;
  std::vector<WindowId> windows() const;  // open windows, oldest first
  bool captured(WindowId id) const;
  int presentCount() const { return presents_; }
  // What the window last told screen readers of its controls (nothing while it has not said).
  const std::vector<AccessiblePart>* description(WindowId id) const;
  // The window's latest update for screen readers as its model worked it out (nothing before one).
  const ReaderUpdate* readerUpdate(WindowId id) const;
  // What has the window's focus for screen readers: its part's control and the item in it (-1: the
  // part itself); an empty control when nothing has it.
  std::pair<std::string, int> readerFocus(WindowId id) const;
  // What the windows announced, oldest first: the latest kAnnouncementsKept, so that a long run
  // keeps no more than that.
  struct Announcement {
    WindowId window;
    std::string text;
  };
  static constexpr std::size_t kAnnouncementsKept = 256;
  const std::deque<Announcement>& announcements() const { return announcements_; }

  // Called when a modal window waits for input and none is queued. The default answers with Enter.
  // A responder that queues nothing makes waitEvent throw, so a forgotten box cannot hang a test.
  using ModalResponder = std::function<void(HeadlessBackend&, WindowId box)>;
  void setModalResponder(ModalResponder r) { responder_ = std::move(r); }

 private:
  std::map<WindowId, Window> windows_;
  std::map<WindowId, std::vector<AccessiblePart>> descriptions_;
  std::map<WindowId, ReaderUpdate> readerUpdates_;
  std::deque<Announcement> announcements_;
  std::deque<Event> queue_;
  WindowId next_ = 1;
  Size screen_{1024, 768};
  int presents_ = 0;
  ModalResponder responder_;
  std::string script_;
  std::string screenshotPath_;
  std::string announcementsPath_;
  WindowId mainWindow_ = 0;
};

}  // namespace tk
