// The headless back end: an event queue and an in-memory picture per window.
#include "backend/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "backend/headless/headless_script.h"
#include "codec/bmp.h"

namespace tk {
namespace {

// Writes `size` bytes at `data` to the file at `path`, appending or from its start.
void WriteFile(const std::string& path, const char* mode, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  // A path that cannot be opened is passed over without a word: the run goes on, and the caller
  // gets no sign that nothing was written.
  if (f == nullptr) return;
  // With size 0 the data pointer may be null, as in the constructor's call; opening with "wb" has
  // by then already created or emptied the file.
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

HeadlessBackend::HeadlessBackend() {
  // The script is only stored here, since its events need a window id; createWindow parses it once
  // there is one.
  if (const char* s = std::getenv("TK_HEADLESS_EVENTS")) script_ = s;
  if (const char* s = std::getenv("TK_HEADLESS_SCREENSHOT")) screenshotPath_ = s;
  if (const char* s = std::getenv("TK_HEADLESS_ANNOUNCEMENTS")) {
    announcementsPath_ = s;
    // tellScreenReaders only appends, so without this the lines of an earlier run would stay at
    // the top.
    WriteFile(announcementsPath_, "wb", nullptr, 0);
  }
}

WindowId HeadlessBackend::createWindow(const WindowOptions& options) {
  // Ids count up from 1. That leaves 0 free to mean "no window" and makes the map's key order the
  // order of creation, which the searches for the newest modal window rely on.
  const WindowId id = next_++;
  Window w;
  w.options = options;
  w.pixels = Surface(options.client.width, options.client.height, 0);
  windows_.emplace(id, std::move(w));
  // mainWindow_ is never set back to 0, so the script is queued once even if this window closes
  // and others open.
  if (mainWindow_ == 0 && !options.modal) {
    mainWindow_ = id;
    for (const Event& e : ParseHeadlessScript(script_, id)) push(e);
  }
  return id;
}

void HeadlessBackend::destroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // The picture has to be encoded before the erase below destroys the pixels.
  if (id == mainWindow_ && !screenshotPath_.empty()) {
    const auto bytes = bmp::Encode(it->second.pixels, 24);
    WriteFile(screenshotPath_, "wb", bytes.data(), bytes.size());
  }
  windows_.erase(it);
  descriptions_.erase(id);
  readerUpdates_.erase(id);
}

void HeadlessBackend::showWindow(WindowId id) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.visible = true;
}

void HeadlessBackend::present(WindowId id, const Surface& client, const Rect& dirty) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Surface& shown = it->second.pixels;
  // When the size has changed, the old pixels cannot be patched: going from 300x200 to 400x300
  // copies the whole client, however small the dirty rectangle is.
  if (shown.size() != client.size()) {
    shown = client;
  } else {
    shown.copyFrom(client, dirty, {dirty.left, dirty.top});
  }
  ++presents_;
}

std::optional<Event> HeadlessBackend::pollEvent() {
  if (queue_.empty()) return std::nullopt;
  Event e = queue_.front();
  queue_.pop_front();
  // The address is resolved when the event is taken, not when it is queued. If a scripted click
  // makes the program open modal window 2, a key step queued long before still reaches 2 and not
  // window 1.
  if (e.window == kActiveWindow) {
    e.window = mainWindow_;
    for (const auto& [id, w] : windows_)
      if (w.options.modal) e.window = id;
  }
  return e;
}

std::optional<Event> HeadlessBackend::waitEvent() {
  if (queue_.empty()) {
    // A modal box waiting for an answer: the newest modal window.
    WindowId box = 0;
    for (const auto& [id, w] : windows_)
      if (w.options.modal) box = id;
    // Without a modal box an empty queue does not block: pollEvent below returns nothing.
    if (box != 0) {
      // Either way input arrives through the queue. The default key() pushes a press and a
      // release; this call returns the press and the next one the release.
      if (responder_) {
        responder_(*this, box);
      } else {
        key(box, Key::Enter);
      }
      if (queue_.empty()) throw std::logic_error("headless: a modal box is open and no input is queued");
    }
  }
  return pollEvent();
}

void HeadlessBackend::setCapture(WindowId id, bool on) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.captured = on;
}

void HeadlessBackend::tellScreenReaders(WindowId id, const ReaderUpdate& update) {
  if (!windows_.count(id)) return;
  readerUpdates_[id] = update;
  auto& parts = descriptions_[id];
  // Descriptions are replaced by each update, while announcements pile up across updates and
  // windows.
  parts.clear();
  for (const ReaderUpdate::Part& p : update.parts) parts.push_back(p.part);
  for (const std::string& text : update.announcements) {
    announcements_.push_back({id, text});
    // The 257th announcement pushes out the first from memory, but the file keeps every line.
    if (announcements_.size() > kAnnouncementsKept) announcements_.pop_front();
    if (!announcementsPath_.empty()) {
      const std::string line = text + '\n';
      WriteFile(announcementsPath_, "ab", line.data(), line.size());
    }
  }
}

const ReaderUpdate* HeadlessBackend::readerUpdate(WindowId id) const {
  const auto it = readerUpdates_.find(id);
  // The pointer refers to the map's own entry: a later update changes what it shows, and
  // destroyWindow ends its life.
  return it == readerUpdates_.end() ? nullptr : &it->second;
}

std::pair<std::string, int> HeadlessBackend::readerFocus(WindowId id) const {
  const ReaderUpdate* u = readerUpdate(id);
  if (!u) return {};
  for (const ReaderUpdate::Part& p : u->parts)
    if (p.id == u->focus.part) return {p.part.control, u->focus.item};
  return {};
}

const std::vector<AccessiblePart>* HeadlessBackend::description(WindowId id) const {
  const auto it = descriptions_.find(id);
  return it == descriptions_.end() ? nullptr : &it->second;
}

namespace {

// A pointer event; the fields a pointer event does not carry keep Event's defaults.
Event PointerEvent(Event::Type type, WindowId w, int x, int y, MouseButton b, unsigned shift) {
  return {.type = type, .window = w, .x = x, .y = y, .button = b, .shift = shift};
}

}  // namespace

void HeadlessBackend::mouseDown(WindowId w, int x, int y, MouseButton b, unsigned shift) {
  push(PointerEvent(Event::Type::MouseDown, w, x, y, b, shift));
}

void HeadlessBackend::mouseUp(WindowId w, int x, int y, MouseButton b, unsigned shift) {
  push(PointerEvent(Event::Type::MouseUp, w, x, y, b, shift));
}

void HeadlessBackend::mouseMove(WindowId w, int x, int y, unsigned shift) {
  push(PointerEvent(Event::Type::MouseMove, w, x, y, MouseButton::Left, shift));
}

void HeadlessBackend::drop(WindowId w, std::vector<std::string> items, bool text) {
  push({.type = Event::Type::Drop, .window = w, .dropped = std::move(items), .droppedText = text});
}

void HeadlessBackend::key(WindowId w, Key k, unsigned shift) {
  push({.type = Event::Type::KeyDown, .window = w, .shift = shift, .key = k});
  push({.type = Event::Type::KeyUp, .window = w, .shift = shift, .key = k});
}

void HeadlessBackend::activate(WindowId w, const std::string& control) {
  push({.type = Event::Type::Activate, .window = w, .target = control});
}

void HeadlessBackend::requestClose(WindowId w) { push({.type = Event::Type::CloseRequest, .window = w}); }

void HeadlessBackend::resize(WindowId w, int width, int height) {
  // This only queues the event; the stored pixels take a new size when a client of that size is
  // presented.
  push({.type = Event::Type::Resized, .window = w, .width = width, .height = height});
}

const HeadlessBackend::Window* HeadlessBackend::window(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowId> HeadlessBackend::windows() const {
  std::vector<WindowId> ids;
  for (const auto& [id, w] : windows_) ids.push_back(id);
  return ids;
}

bool HeadlessBackend::captured(WindowId id) const {
  const Window* w = window(id);
  return w && w->captured;
}

}  // namespace tk
