// The handler boundary: the one place where an exception from a program's handler becomes an error
// box, after which the program goes on.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace tk {

class HandlerBoundary {
 public:
  // `showBox` shows an error box with the given text; `title` names the program on standard error
  // when even the box cannot be shown.
  HandlerBoundary(std::function<void(const std::string&)> showBox, std::function<std::string()> title);

  // Calls `handler`, if it is set, with `args`; whatever it throws becomes an error box.
  template <class Handler, class... Args>
  void fire(const Handler& handler, Args&&... args) noexcept {
    if (handler) run([&] { handler(std::forward<Args>(args)...); });
  }
  void run(const std::function<void()>& call) noexcept;

  // The error box for an exception: its message, ending in a full stop unless it ends in
  // punctuation already.
  void showError(const std::exception& e);

 private:
  // Shows the error box; if even that fails, writes both messages to standard error.
  void report(const char* what) noexcept;

  std::function<void(const std::string&)> showBox_;
  std::function<std::string()> title_;
};

}  // namespace tk
