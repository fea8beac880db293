// The handler boundary: a handler's exception becomes an error box and the event loop goes on.
#include "ui/handler_boundary.h"
#include "core/translation.h"

#include <cstdio>
#include <stdexcept>

namespace tk {

HandlerBoundary::HandlerBoundary(std::function<void(const std::string&)> showBox,
                                 std::function<std::string()> title)
    : showBox_(std::move(showBox)), title_(std::move(title)) {}

void HandlerBoundary::run(const std::function<void()>& call) noexcept {
  try {
    call();
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report(Tr("Unknown error"));
  }
}

void HandlerBoundary::showError(const std::exception& e) {
  std::string message = e.what();
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  showBox_(message);
}

void HandlerBoundary::report(const char* what) noexcept {
  try {
    showError(std::runtime_error(what));
  } catch (const std::exception& e) {
    // The box itself failed (no window, no font): the terminal is all that is left.
    const std::string title = title_();
    std::fprintf(stderr, "%s: %s\n%s: %s\n", title.c_str(), what, title.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", title_().c_str(), what);
  }
}

}  // namespace tk
