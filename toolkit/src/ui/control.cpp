// The base of every control: repaints and handlers through its form, and the look it takes from it.
#include <tk/control.h>

#include "ui/control_site.h"
#include "ui/handler_boundary.h"

TForm* TControl::Form() const { return site_ ? site_->form() : nullptr; }

void TControl::SetFocus() {
  if (site_ && CanFocus()) site_->focus(*this);
}

void TControl::Invalidate(const TRect& r) {
  if (site_) site_->invalidate(*this, r);
}

void TControl::Announce(const std::string& text) {
  if (site_) site_->announce(text);
}

void TControl::DescriptionChanged() {
  if (site_) site_->descriptionChanged();
}

void TControl::RunHandler(const std::function<void()>& call) {
  if (site_) {
    site_->handlers().run(call);
  } else {
    call();
  }
}

const TFont& TControl::ParentFont() const {
  static const TFont defaults;
  return site_ ? site_->font() : defaults;
}

TColor TControl::ParentColor() const { return site_ ? site_->color() : clBtnFace; }

bool TControl::HasFocus() const { return site_ && site_->focused() == this; }
