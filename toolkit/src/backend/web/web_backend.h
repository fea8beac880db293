// The browser back end: each window a canvas in the page, input queued by the page's script.
#pragma once
#include <map>

#include "ui/backend.h"

namespace tk::web {

// The page side lives in web_window.js. Waiting for input suspends the program through Asyncify and
// resumes it when the page queues an event, so a nested modal loop blocks as it does on the desktop
// and an idle page runs nothing. The page takes the pointer capture itself on a left press (a capture
// asked for later may come after the release); the toolkit's rules decide where reports go.
class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  const char* name() const override { return "web"; }
  WindowId createWindow(const WindowOptions& options) override;
  void destroyWindow(WindowId id) override;
  void showWindow(WindowId id) override;
  void present(WindowId id, const Surface& client, const Rect& dirty) override;
  std::optional<Event> waitEvent() override;
  std::optional<Event> pollEvent() override;
  Size screenSize() override;
  void setCapture(WindowId id, bool on) override;
  // The page keeps accessible HTML beside each window's canvas in step with these (web_window.js).
  void tellScreenReaders(WindowId id, const ReaderUpdate& update) override;

 private:
  std::map<WindowId, Size> windows_;
  WindowId next_ = 1;
};

}  // namespace tk::web
