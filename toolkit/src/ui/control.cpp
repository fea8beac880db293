// The base of every control: repainting through its form, and its handlers behind the form's boundary.
#include <tk/form.h>

#include "ui/form_host.h"
#include "ui/handler_boundary.h"

void TControl::Invalidate(const TRect& r) {
  if (form_) form_->InvalidateControl(this, r);
}

void TControl::RunHandler(const std::function<void()>& call) {
  if (form_) {
    form_->Host().handlers().run(call);
  } else {
    call();
  }
}
