// A fresh application for each test.
#include "ui/test_hooks.h"

#include <tk/application.h>

#include "ui/window_loop.h"

namespace tk::testing {

struct ApplicationAccess {
  static WindowLoop& Loop(TApplication& app) { return *app.loop_; }
};

void ResetApplication(std::unique_ptr<Backend> backend) {
  ApplicationAccess::Loop(*Application).reset(std::move(backend));
  ForgetShownMessages();
}

}  // namespace tk::testing
