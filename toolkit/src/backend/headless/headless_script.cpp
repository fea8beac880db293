// The headless back end's input script: steps read into events (headless_script.h says how one is written).
#include "backend/headless/headless_script.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "backend/headless/headless_backend.h"
#include "core/error.h"

namespace tk {
namespace {

// The words of one input step, read in turn.
class StepWords {
 public:
  explicit StepWords(std::string_view step) : rest_(step) {}

  // The next word, or false when none is left.
  bool next(std::string& word) {
    skipSpace();
    if (rest_.empty()) return false;
    const std::size_t end = std::min(rest_.find_first_of(kSpace), rest_.size());
    word.assign(rest_.substr(0, end));
    rest_.remove_prefix(end);
    return true;
  }
  // The next word as a whole number, or false when it is none.
  bool next(int& value) {
    std::string word;
    if (!next(word)) return false;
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

std::vector<Event> ParseHeadlessScript(const std::string& script, WindowId w) {
  std::vector<Event> events;
  std::size_t start = 0;
  while (start <= script.size()) {
    const std::size_t end = std::min(script.find(';', start), script.size());
    const std::string step = script.substr(start, end - start);
    start = end + 1;
    StepWords in(step);
    std::string verb;
    if (!in.next(verb)) continue;
    Event e;
    e.window = w;
    auto button = [&](Event& ev) {
      std::string b;
      if (in.next(b)) {
        if (b == "touch")
          ev.shift |= kTouch;  // a finger: the left button's press
        else if (b == "right")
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
      std::string by;
      if (in.next(by)) {
        if (by != "touch") throw Exception("Expected \"touch\" or nothing after X Y in \"" + step + "\"");
        e.shift |= kTouch | kLeftHeld;  // a finger moves only while it touches
      }
      events.push_back(e);
    } else if (verb == "key") {
      // Keys go to the active window: the newest modal box if one is open.
      e.window = HeadlessBackend::kActiveWindow;
      std::string k;
      in.next(k);
      // Modifiers before the key's name, in any order: "ctrl+shift+z".
      static const std::pair<const char*, unsigned> kModifiers[] = {
          {"shift+", kShift}, {"ctrl+", kCtrl}, {"alt+", kAlt}};
      for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : kModifiers)
          if (k.rfind(prefix, 0) == 0) {
            e.shift |= bit;
            k = k.substr(std::string_view(prefix).size());
            more = true;
          }
      }
      // The key by its script name in the key table (ui/keys.h).
      static const std::pair<const char*, Key> kKeys[] = {
#define TK_SCRIPT_KEY(name, script, ...) {script, Key::name},
          TK_KEYS(TK_SCRIPT_KEY)
#undef TK_SCRIPT_KEY
      };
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
      if (e.droppedText) {
        e.dropped.push_back(in.rest());
      } else {
        while (in.next(item)) e.dropped.push_back(item);
      }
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

}  // namespace tk
