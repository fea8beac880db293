// The headless back end: an event queue and an in-memory picture per window.
#include "backend/headless/headless.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "codec/bmp.h"
#include "core/error.h"

namespace tk {
namespace {

// Writes `size` bytes at `data` to the file at `path`, appending or from its start.
void WriteFile(const std::string& path, const char* mode, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  // A path that cannot be opened costs the caller its output, not the run: nothing is reported.
  if (f == nullptr) return;
  // With a size of 0, `data` may be null; opening with "wb" has by then emptied the file, which is
  // what the constructor relies on.
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The words of one input step, read in turn.
class StepWords {
 public:
  // Keeps a view, not a copy, so the step's string has to outlive this reader.
  explicit StepWords(std::string_view step) : rest_(step) {}

  // The next word, or false when none is left.
  bool next(std::string& word) {
    skipSpace();
    if (rest_.empty()) return false;
    // After the last word there is no space to find; the clamp turns npos into the end of the
    // text.
    const std::size_t end = std::min(rest_.find_first_of(kSpace), rest_.size());
    word.assign(rest_.substr(0, end));
    rest_.remove_prefix(end);
    return true;
  }
  // The next word as a whole number, or false when it is none.
  bool next(int& value) {
    std::string word;
    if (!next(word)) return false;
    // The number has to fill the whole word: "-5" is read, while "12px" and a value too large for
    // int give false. The word is used up either way.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
  }
  // All that is left after the spaces before it.
  std::string rest() {
    skipSpace();
    return std::string(std::exchange(rest_, {}));
  }

 private:
  static constexpr std::string_view kSpace = " \t\n\r\f\v";
  void skipSpace() { rest_.remove_prefix(std::min(rest_.find_first_not_of(kSpace), rest_.size())); }
  std::string_view rest_;
};

}  // namespace

HeadlessBackend::HeadlessBackend() {
  if (const char* s = std::getenv("TK_HEADLESS_EVENTS")) script_ = s;
  if (const char* s = std::getenv("TK_HEADLESS_SCREENSHOT")) screenshotPath_ = s;
  if (const char* s = std::getenv("TK_HEADLESS_ANNOUNCEMENTS")) {
    announcementsPath_ = s;
    // Empties the file once at the start, because announce() appends to it.
    WriteFile(announcementsPath_, "wb", nullptr, 0);
  }
}

std::vector<Event> ParseHeadlessScript(const std::string& script, WindowId w) {
  std::vector<Event> events;
  std::size_t start = 0;
  // The test is <= so that the text after the last ';' is read too. For "close", end is 5 and
  // start becomes 6, past the size, which ends the loop.
  while (start <= script.size()) {
    const std::size_t end = std::min(script.find(';', start), script.size());
    const std::string step = script.substr(start, end - start);
    start = end + 1;
    StepWords in(step);
    std::string verb;
    // Blank steps are skipped, so a trailing ';' or a doubled one does no harm.
    if (!in.next(verb)) continue;
    Event e;
    e.window = w;
    // The button is optional: with no word left, the event keeps Left, its default.
    auto button = [&](Event& ev) {
      std::string b;
      if (in.next(b)) {
        if (b == "right")
          ev.button = MouseButton::Right;
        else if (b == "middle")
          ev.button = MouseButton::Middle;
        else if (b != "left")
          throw Exception("Unknown mouse button \"" + b + "\" in \"" + step + "\"");
      }
    };
    auto point = [&](Event& ev) {
      if (!in.next(ev.x) || !in.next(ev.y)) throw Exception("Expected X Y in \"" + step + "\"");
    };
    if (verb == "down" || verb == "up" || verb == "click") {
      point(e);
      button(e);
      // A click passes both tests and so queues a press and then a release at the same point;
      // "down" and "up" each pass one.
      if (verb != "up") {
        e.type = Event::Type::MouseDown;
        events.push_back(e);
      }
      if (verb != "down") {
        e.type = Event::Type::MouseUp;
        events.push_back(e);
      }
    } else if (verb == "move") {
      e.type = Event::Type::MouseMove;
      point(e);
      events.push_back(e);
    } else if (verb == "key") {
      // Keys go to the active window: the newest modal box if one is open.
      e.window = HeadlessBackend::kActiveWindow;
      std::string k;
      // A missing name leaves `k` empty; it matches no entry of the key table and ends in the
      // throw below.
      in.next(k);
      // Modifiers before the key's name, in any order: "ctrl+shift+z".
      static const std::pair<const char*, unsigned> kModifiers[] = {
          {"shift+", kShift}, {"ctrl+", kCtrl}, {"alt+", kAlt}};
      // Scans again until a pass strips nothing, which makes the order free. For "ctrl+shift+z"
      // the first pass takes "ctrl+", as "shift+" was tried before it; the second takes "shift+"
      // and the third finds only "z".
      for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : kModifiers)
          if (k.rfind(prefix, 0) == 0) {
            e.shift |= bit;
            k = k.substr(std::string_view(prefix).size());
            more = true;
          }
      }
      static const std::pair<const char*, Key> kKeys[] = {
          {"enter", Key::Enter}, {"space", Key::Space}, {"escape", Key::Escape}, {"tab", Key::Tab},
          {"left", Key::Left},   {"right", Key::Right}, {"up", Key::Up},         {"down", Key::Down},
          {"f2", Key::F2},       {"n", Key::N},         {"y", Key::Y},           {"z", Key::Z}};
      const auto* found =
          std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& p) { return k == p.first; });
      if (found == std::end(kKeys)) throw Exception("Unknown key \"" + k + "\" in \"" + step + "\"");
      e.key = found->second;
      e.type = Event::Type::KeyDown;
      events.push_back(e);
      e.type = Event::Type::KeyUp;
      events.push_back(e);
    } else if (verb == "drop" || verb == "droptext") {
      e.type = Event::Type::Drop;
      e.droppedText = verb == "droptext";
      std::string item;
      // Dropped text is one item with its inner spaces kept, though a ';' would still end the
      // step. Otherwise each word is an item, so a path containing a space becomes two.
      if (e.droppedText) {
        e.dropped.push_back(in.rest());
      } else {
        while (in.next(item)) e.dropped.push_back(item);
      }
      // "drop" without words leaves the list empty, while "droptext" without text leaves one empty
      // item; hence the two tests.
      if (e.dropped.empty() || e.dropped.front().empty())
        throw Exception("Expected what is dropped in \"" + step + "\"");
      events.push_back(e);
    } else if (verb == "activate") {
      e.window = HeadlessBackend::kActiveWindow;
      e.type = Event::Type::Activate;
      if (!in.next(e.target)) throw Exception("Expected a control's name in \"" + step + "\"");
      events.push_back(e);
    } else if (verb == "close") {
      e.type = Event::Type::CloseRequest;
      events.push_back(e);
    } else {
      throw Exception("Unknown input step \"" + step + "\"");
    }
  }
  return events;
}

WindowId HeadlessBackend::createWindow(const WindowOptions& options) {
  const WindowId id = next_++;
  Window w;
  w.options = options;
  w.pixels = Surface(options.client.width, options.client.height, 0);
  windows_.emplace(id, std::move(w));
  // The script is queued once, for the first window that is not modal. destroyWindow() leaves
  // mainWindow_ set, so a later window does not replay it.
  if (mainWindow_ == 0 && !options.modal) {
    mainWindow_ = id;
    for (const Event& e : ParseHeadlessScript(script_, id)) push(e);
  }
  return id;
}

void HeadlessBackend::destroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // The screenshot is the main window's picture as last presented, so it has to be written before
  // the erase below frees the pixels.
  if (id == mainWindow_ && !screenshotPath_.empty()) {
    const auto bytes = bmp::Encode(it->second.pixels, 24);
    WriteFile(screenshotPath_, "wb", bytes.data(), bytes.size());
  }
  windows_.erase(it);
  descriptions_.erase(id);
}

void HeadlessBackend::showWindow(WindowId id) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.visible = true;
}

void HeadlessBackend::present(WindowId id, const Surface& client, const Rect& dirty) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Surface& shown = it->second.pixels;
  // After a change of size the old picture cannot be patched, so the whole client area is taken
  // and `dirty` is ignored.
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
  // The active window is resolved when the event is taken, not when it was queued: a scripted key
  // queued before a modal box opened still reaches that box. Without a box it goes to the main
  // window.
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
    // An open box with an empty queue would leave its loop without an answer. The responder is
    // asked to queue one; without a responder, Enter is pressed and released in the box.
    if (box != 0) {
      if (responder_) {
        responder_(*this, box);
      } else {
        key(box, Key::Enter);
      }
      // Returning nothing here would read as the end of all events, so a responder that queued no
      // input is reported as an error instead.
      if (queue_.empty()) throw std::logic_error("headless: a modal box is open and no input is queued");
    }
  }
  return pollEvent();
}

void HeadlessBackend::setCapture(WindowId id, bool on) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.captured = on;
}

void HeadlessBackend::describe(WindowId id, const std::vector<AccessiblePart>& parts) {
  // A new description replaces the window's previous one; one for an unknown window is dropped, so
  // no entry outlives its window.
  if (windows_.count(id)) descriptions_[id] = parts;
}

void HeadlessBackend::announce(WindowId id, const std::string& text) {
  if (!windows_.count(id)) return;
  announcements_.push_back({id, text});
  // Only the list in memory is capped, losing its oldest entry; the file keeps every line.
  if (announcements_.size() > kAnnouncementsKept) announcements_.pop_front();
  if (!announcementsPath_.empty()) {
    const std::string line = text + '\n';
    // The file is opened and closed for each line, so a reader can follow it while the program
    // runs.
    WriteFile(announcementsPath_, "ab", line.data(), line.size());
  }
}

const std::vector<AccessiblePart>* HeadlessBackend::description(WindowId id) const {
  const auto it = descriptions_.find(id);
  // The pointer leads into the stored map: describe() changes what it shows, and destroyWindow()
  // ends its life.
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
  // A move carries no button of its own; Left merely fills the field, and held buttons belong in
  // `shift`.
  push(PointerEvent(Event::Type::MouseMove, w, x, y, MouseButton::Left, shift));
}

void HeadlessBackend::drop(WindowId w, std::vector<std::string> items, bool text) {
  push({.type = Event::Type::Drop, .window = w, .dropped = std::move(items), .droppedText = text});
}

void HeadlessBackend::key(WindowId w, Key k, unsigned shift) {
  // Press and release are queued together with the same modifiers, as the script's "key" does, but
  // for the window given here.
  push({.type = Event::Type::KeyDown, .window = w, .shift = shift, .key = k});
  push({.type = Event::Type::KeyUp, .window = w, .shift = shift, .key = k});
}

void HeadlessBackend::activate(WindowId w, const std::string& control) {
  push({.type = Event::Type::Activate, .window = w, .target = control});
}

void HeadlessBackend::requestClose(WindowId w) { push({.type = Event::Type::CloseRequest, .window = w}); }

void HeadlessBackend::resize(WindowId w, int width, int height) {
  // Only the event is queued. The stored picture keeps its old size until present() brings one of
  // another size.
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
  // An unknown or destroyed window counts as not captured.
  return w && w->captured;
}

}  // namespace tk
