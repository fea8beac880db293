// Driving forms through the headless back end.
#include "headless_driver.h"

#include <stdexcept>

namespace tk_test {

HeadlessApp::HeadlessApp() {
  auto b = std::make_unique<tk::HeadlessBackend>();
  backend_ = b.get();
  tk::testing::ResetApplication(std::move(b));
}

HeadlessApp::~HeadlessApp() { tk::testing::ResetApplication(nullptr); }

tk::Point HeadlessApp::ToWindow(const TControl* c, int x, int y) const {
  const tk::Point s = c->Form()->ScrollPos();
  return {c->Left - s.x + x, c->Top - s.y + y};
}

namespace {
unsigned HeldBit(tk::MouseButton b) {
  switch (b) {
    case tk::MouseButton::Left: return tk::kLeftHeld;
    case tk::MouseButton::Right: return tk::kRightHeld;
    default: return tk::kMiddleHeld;
  }
}
}  // namespace

void HeadlessApp::Press(const TControl* c, int x, int y, tk::MouseButton b) {
  const auto p = ToWindow(c, x, y);
  backend_->mouseDown(c->Form()->Window(), p.x, p.y, b, HeldBit(b));
  Process();
}

void HeadlessApp::Move(const TControl* c, int x, int y, unsigned shift) {
  const auto p = ToWindow(c, x, y);
  backend_->mouseMove(c->Form()->Window(), p.x, p.y, shift);
  Process();
}

void HeadlessApp::Release(const TControl* c, int x, int y, tk::MouseButton b) {
  const auto p = ToWindow(c, x, y);
  backend_->mouseUp(c->Form()->Window(), p.x, p.y, b, HeldBit(b));
  Process();
}

void HeadlessApp::Drag(const TControl* c, int x0, int y0, int x1, int y1, tk::MouseButton b) {
  Press(c, x0, y0, b);
  Move(c, x1, y1, HeldBit(b));
  Release(c, x1, y1, b);
}

void HeadlessApp::Key(const TForm* f, tk::Key k) {
  backend_->key(f->Window(), k);
  Process();
}

const tk::Surface& HeadlessApp::Screen(const TForm* f) const {
  const auto* w = backend_->window(f->Window());
  if (!w) throw std::logic_error("the form has no window");
  return w->pixels;
}

TColor HeadlessApp::ShownAt(const TControl* c, int x, int y) const {
  const auto p = ToWindow(c, x, y);
  const auto px = Screen(c->Form()).pixel(p.x, p.y);
  return px ? tk::ToColor(*px) : tk::clInvalid;
}

tk::Surface HeadlessApp::ShownControl(const TControl* c) const {
  tk::Surface out(c->Width, c->Height, 0);
  const auto p = ToWindow(c, 0, 0);
  out.copyFrom(Screen(c->Form()), tk::MakeRect(p.x, p.y, c->Width, c->Height), {0, 0});
  return out;
}

}  // namespace tk_test
