// The headless window system: an event queue and an in-memory picture per window.
#include "backend/headless/headless.h"

#include <stdexcept>

namespace tk {

WindowId HeadlessBackend::createWindow(const WindowSpec& spec) {
  const WindowId id = next_++;
  Window w;
  w.spec = spec;
  w.pixels = Surface(spec.client.width, spec.client.height, 0);
  windows_.emplace(id, std::move(w));
  return id;
}

void HeadlessBackend::destroyWindow(WindowId id) { windows_.erase(id); }

void HeadlessBackend::showWindow(WindowId id) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.visible = true;
}

void HeadlessBackend::present(WindowId id, const Surface& client, const Rect& dirty) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Surface& shown = it->second.pixels;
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
  return e;
}

std::optional<Event> HeadlessBackend::waitEvent() {
  if (queue_.empty()) {
    // A modal box waiting for an answer: the newest modal window.
    WindowId box = 0;
    for (const auto& [id, w] : windows_)
      if (w.spec.modal) box = id;
    if (box != 0) {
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

void HeadlessBackend::mouseDown(WindowId w, int x, int y, MouseButton b, unsigned shift) {
  Event e;
  e.type = Event::Type::MouseDown;
  e.window = w;
  e.x = x;
  e.y = y;
  e.button = b;
  e.shift = shift;
  push(e);
}

void HeadlessBackend::mouseUp(WindowId w, int x, int y, MouseButton b, unsigned shift) {
  Event e;
  e.type = Event::Type::MouseUp;
  e.window = w;
  e.x = x;
  e.y = y;
  e.button = b;
  e.shift = shift;
  push(e);
}

void HeadlessBackend::mouseMove(WindowId w, int x, int y, unsigned shift) {
  Event e;
  e.type = Event::Type::MouseMove;
  e.window = w;
  e.x = x;
  e.y = y;
  e.shift = shift;
  push(e);
}

void HeadlessBackend::key(WindowId w, Key k) {
  Event e;
  e.window = w;
  e.key = k;
  e.type = Event::Type::KeyDown;
  push(e);
  e.type = Event::Type::KeyUp;
  push(e);
}

void HeadlessBackend::requestClose(WindowId w) {
  Event e;
  e.type = Event::Type::CloseRequest;
  e.window = w;
  push(e);
}

void HeadlessBackend::resize(WindowId w, int width, int height) {
  Event e;
  e.type = Event::Type::Resized;
  e.window = w;
  e.width = width;
  e.height = height;
  push(e);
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
