// The browser back end's C++ half: windows by id, pixels handed to the page, events read from its queue.
#include "backend/web/web_backend.h"

#include <errno.h>

#include <array>
#include <cstdint>
#include <string>

#include "backend/web/web_event_record.h"
#include "core/error.h"

extern "C" {
// web_window.js
int tkweb_open(void);
void tkweb_close(void);
void tkweb_create_window(int id, const char* title, int width, int height, int modal, int owner,
                         std::uint32_t background);
void tkweb_destroy_window(int id);
void tkweb_show_window(int id);
void tkweb_present(int id, const std::uint32_t* pixels, int stride, int left, int top, int right, int bottom);
int tkweb_next_event(int* out);  // fills an EventRecord
int tkweb_event_text(char* buffer, int size);
void tkweb_wait(void);
void tkweb_screen_size(int* out);
void tkweb_set_capture(int id, int on);
int tkweb_program_name(char* buffer, int size);
void tkweb_tell(int id, const char* json);
}

namespace {

// The browser starts main() with no program name, and the application's title is made from it before
// main() runs; the page's name for the program stands in, set ahead of every C++ initialiser.
__attribute__((constructor(101))) void NameTheProgram() {
  static char name[64];
  if (program_invocation_name && *program_invocation_name) return;
  if (tkweb_program_name(name, sizeof name) > 0) program_invocation_name = name;
}

// A string as a JSON literal: quotes, backslashes and control characters escaped, UTF-8 kept.
void AppendJson(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

namespace tk {

namespace web {

WebBackend::WebBackend() {
  if (!tkweb_open()) throw Exception("The web back end needs a page to show its windows in");
}

WebBackend::~WebBackend() { tkweb_close(); }

WindowId WebBackend::createWindow(const WindowOptions& options) {
  const WindowId id = next_++;
  windows_[id] = options.client;
  tkweb_create_window(id, options.title.c_str(), options.client.width, options.client.height,
                      options.modal ? 1 : 0, options.owner, options.background);
  return id;
}

void WebBackend::destroyWindow(WindowId id) {
  if (windows_.erase(id) == 0) return;
  tkweb_destroy_window(id);
}

void WebBackend::showWindow(WindowId id) {
  if (windows_.count(id)) tkweb_show_window(id);
}

void WebBackend::present(WindowId id, const Surface& client, const Rect& dirty) {
  const auto it = windows_.find(id);
  if (it == windows_.end()) return;
  const Rect r = Intersect(dirty, client.bounds());
  if (r.empty()) return;
  it->second = client.size();
  tkweb_present(id, reinterpret_cast<const std::uint32_t*>(client.row(0)), client.width(), r.left, r.top,
                r.right, r.bottom);
}

std::optional<Event> WebBackend::pollEvent() {
  EventRecord record{};
  while (tkweb_next_event(record.data())) {
    Event e = EventOf(record);
    if (e.type == Event::Type::Drop || e.type == Event::Type::Activate) {
      std::string text(static_cast<std::size_t>(tkweb_event_text(nullptr, 0)) + 1, '\0');
      text.resize(static_cast<std::size_t>(tkweb_event_text(text.data(), static_cast<int>(text.size()))));
      if (e.type == Event::Type::Drop) {
        e.dropped.push_back(std::move(text));
      } else {
        e.target = std::move(text);
      }
    }
    // Reports for a window already destroyed (queued before it went) have nowhere to go.
    if (windows_.count(e.window)) return e;
  }
  return std::nullopt;
}

std::optional<Event> WebBackend::waitEvent() {
  for (;;) {
    if (auto e = pollEvent()) return e;
    tkweb_wait();
  }
}

Size WebBackend::screenSize() {
  std::array<int, 2> s{};
  tkweb_screen_size(s.data());
  return {s[0], s[1]};
}

void WebBackend::setCapture(WindowId id, bool on) {
  if (windows_.count(id)) tkweb_set_capture(id, on ? 1 : 0);
}

// What changed goes to the page as one JSON object with the fields of ReaderUpdate (the part's own
// fields beside its id and what changed): {"gone": [...], "parts": [{"id", "made", "renamed",
// "changedItems", "part": {"role", "control", "name", "description", "items", "columns", "focused",
// "focusedItem"}}], "boxTextChanged", "boxText", "focus": {"part", "item"}, "focusMoved",
// "announcements"}.
void WebBackend::tellScreenReaders(WindowId id, const ReaderUpdate& u) {
  if (!windows_.count(id)) return;
  const auto ints = [](std::string& out, const std::vector<int>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
    out += ']';
  };
  const auto texts = [](std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      AppendJson(out, list[i]);
    }
    out += ']';
  };
  std::string json = "{\"gone\":";
  ints(json, u.gone);
  json += ",\"parts\":[";
  for (std::size_t i = 0; i < u.parts.size(); ++i) {
    const ReaderUpdate::Part& p = u.parts[i];
    const AccessiblePart& a = p.part;
    if (i) json += ',';
    json += "{\"id\":" + std::to_string(p.id) + ",\"made\":" + (p.made ? "true" : "false") +
            ",\"renamed\":" + (p.renamed ? "true" : "false") + ",\"changedItems\":";
    ints(json, p.changedItems);
    json += ",\"part\":{\"role\":";
    json += a.role == AccessiblePart::Role::Button ? "\"button\""
            : a.role == AccessiblePart::Role::Grid ? "\"grid\""
            : a.role == AccessiblePart::Role::List ? "\"list\""
                                                   : "\"text\"";
    json += ",\"control\":";
    AppendJson(json, a.control);
    json += ",\"name\":";
    AppendJson(json, a.name);
    json += ",\"description\":";
    AppendJson(json, a.description);
    json += ",\"items\":";
    texts(json, a.items);
    json += ",\"columns\":" + std::to_string(a.columns) + ",\"focused\":" + (a.focused ? "true" : "false") +
            ",\"focusedItem\":" + std::to_string(a.focusedItem) + "}}";
  }
  json += "],\"boxTextChanged\":";
  json += u.boxTextChanged ? "true" : "false";
  json += ",\"boxText\":";
  AppendJson(json, u.boxText);
  json += ",\"focus\":{\"part\":" + std::to_string(u.focus.part) + ",\"item\":" + std::to_string(u.focus.item) +
          "},\"focusMoved\":" + (u.focusMoved ? "true" : "false") + ",\"announcements\":";
  texts(json, u.announcements);
  json += '}';
  tkweb_tell(id, json.c_str());
}

}  // namespace web
}  // namespace tk
