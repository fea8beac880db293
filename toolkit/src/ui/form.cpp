// Forms: the coordinator of a window's parts. It keeps the window and its picture, paints what
// changed, and hands each event to the part that answers it: the capture rule (pointer_capture), the
// scroll view (scroll_view), the tab order (tab_order), the key table (keys), screen readers
// (screen_reader_queue), drops (dropped_file) and the controls.
#include <tk/form.h>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "raster/surface.h"
#include "ui/backend.h"
#include "ui/control_site.h"
#include "ui/dropped_file.h"
#include "ui/tab_order.h"
#include "ui/form_host.h"
#include "ui/handler_boundary.h"
#include "ui/keys.h"
#include "ui/pointer_capture.h"
#include "ui/screen_reader_queue.h"
#include "ui/scroll_view.h"

namespace {

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

// The facade's mouse buttons and shift-state items are the back end's, in the same order, so
// events convert by a cast.
static_assert(mbLeft == static_cast<int>(tk::MouseButton::Left) &&
              mbRight == static_cast<int>(tk::MouseButton::Right) &&
              mbMiddle == static_cast<int>(tk::MouseButton::Middle));
static_assert(tk::kShift == 1u << ssShift && tk::kAlt == 1u << ssAlt && tk::kCtrl == 1u << ssCtrl &&
              tk::kLeftHeld == 1u << ssLeft && tk::kRightHeld == 1u << ssRight &&
              tk::kMiddleHeld == 1u << ssMiddle && tk::kDouble == 1u << ssDouble &&
              tk::kTouch == 1u << ssTouch);
static_assert(std::is_same_v<tk::WindowId, int>, "TForm::Window() hands out the back end's id");

tk::Size Extent(const std::vector<std::unique_ptr<TControl>>& controls) {
  tk::Size e;
  for (const auto& c : controls) {
    e.width = std::max(e.width, c->Left + c->Width);
    e.height = std::max(e.height, c->Top + c->Height);
  }
  return e;
}

}  // namespace

// The form's state and its parts. It is also the form as its controls see it (ControlSite) and as the
// capture rule sees it (CaptureOwner).
struct TForm::State final : tk::ControlSite, tk::CaptureOwner {
  State(TForm& f, bool box, TForm* owner) : self(f), modalBox(box), boxOwner(owner), reader(box) {}

  tk::FormHost& host() const {
    if (!self.host_) throw std::logic_error("a form is used before its application has taken it in");
    return *self.host_;
  }
  tk::Backend& backend() const { return host().backend(); }
  tk::Size extent() const { return Extent(controls); }
  TRect view() const { return scroll.view(clientSize); }

  // Shows the scroll bars the extent needs now; the whole form repaints when one appears or goes.
  void fitScrollBars() {
    if (scroll.fit(extent(), clientSize)) self.InvalidateAll();
  }
  void paint(const TRect& region);
  void setFocus(TControl* control);

  // --- ControlSite ---
  TForm* form() override { return &self; }
  void invalidate(const TControl& control, const TRect& r) override {
    const tk::Point at = scroll.pos();
    const TRect onClient =
        tk::Intersect(r, {0, 0, control.Width, control.Height}).offset(control.Left - at.x, control.Top - at.y);
    dirty = tk::Union(dirty, tk::Intersect(onClient, view()));
  }
  tk::HandlerBoundary& handlers() override { return host().handlers(); }
  const TFont& font() const override { return self.Font; }
  TColor color() const override { return self.Color; }
  const TControl* focused() const override { return active; }
  void focus(TControl& control) override { setFocus(&control); }
  void descriptionChanged() override { reader.descriptionChanged(); }
  void announce(const std::string& text) override { reader.announce(text); }

  // --- CaptureOwner ---
  void holdPointer(bool on) override {
    if (window) backend().setCapture(window, on);
  }
  void scrollTo(tk::Point p) override {
    if (scroll.scrollTo(p, extent(), clientSize)) self.InvalidateAll();
  }

  TForm& self;
  const bool modalBox;
  TForm* const boxOwner;
  std::vector<std::unique_ptr<TControl>> controls;
  tk::Size clientSize;
  tk::Surface client;  // what the window shows, painted here and presented
  TRect dirty;         // what is to be painted and presented at the next flush
  int window = 0;
  bool visible = false;
  bool closed = false;
  TControl* active = nullptr;  // the control with the focus
  tk::ScrollView scroll;
  tk::PointerCapture capture;
  tk::ScreenReaderQueue reader;
};

TForm::TForm(TApplication*) : state_(std::make_unique<State>(*this, false, nullptr)) {}

TForm::TForm(tk::FormHost& host, TModalBoxStyle style)
    : host_(&host), state_(std::make_unique<State>(*this, true, style.Owner)) {}

TForm::~TForm() {
  if (state_->window) state_->backend().destroyWindow(state_->window);
}

// --- geometry: the outer frame adds tk::kFrameSide on every side and the caption on top ---

int TForm::Width() const { return state_->clientSize.width + 2 * tk::kFrameSide; }
int TForm::Height() const { return state_->clientSize.height + 2 * tk::kFrameSide + tk::kCaptionHeight; }
int TForm::ClientWidth() const { return state_->clientSize.width; }
int TForm::ClientHeight() const { return state_->clientSize.height; }

void TForm::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  SetClientSize(width - 2 * tk::kFrameSide, height - 2 * tk::kFrameSide - tk::kCaptionHeight);
}

void TForm::SetClientSize(int width, int height) { Resized(std::max(0, width), std::max(0, height)); }

void TForm::Resized(int width, int height) {
  state_->clientSize = {width, height};
  state_->client = tk::Surface(width, height, P(Color));
  state_->fitScrollBars();
  InvalidateAll();
}

const std::vector<std::unique_ptr<TControl>>& TForm::Controls() const { return state_->controls; }

void TForm::AdoptControl(std::unique_ptr<TControl> control) {
  control->site_ = state_.get();
  state_->controls.push_back(std::move(control));
  state_->fitScrollBars();
  InvalidateAll();
}

// --- life ---

void TForm::Adopted(tk::FormHost& host) {
  host_ = &host;
  host.handlers().fire(OnCreate, this);
}

bool TForm::Visible() const { return state_->visible; }
bool TForm::Closed() const { return state_->closed; }
int TForm::Window() const { return state_->window; }

void TForm::Show() {
  State& s = *state_;
  if (s.closed) return;
  if (!s.active) s.active = tk::FirstTabStop(s.controls);
  if (!s.window) {
    tk::WindowOptions options;
    options.title = Caption;
    options.left = Left;
    options.top = Top;
    options.centred = s.modalBox;
    options.client = s.clientSize;
    options.resizable = !s.modalBox;
    options.modal = s.modalBox;
    options.owner = s.boxOwner ? s.boxOwner->Window() : 0;
    options.background = P(Color);
    s.window = s.backend().createWindow(options);
  }
  s.visible = true;
  InvalidateAll();
  Flush();
  s.backend().showWindow(s.window);
}

void TForm::Close() {
  State& s = *state_;
  if (s.closed) return;
  TCloseAction action = caHide;
  s.handlers().fire(OnClose, this, action);
  if (action == caNone) return;
  s.capture.cancel(s);
  s.closed = true;
  s.visible = false;
  if (s.window) {
    s.backend().destroyWindow(s.window);
    s.window = 0;
  }
  s.host().formClosed(*this);
}

TControl* TForm::ActiveControl() const { return state_->active; }
void TForm::SetFocus(TControl* control) { state_->setFocus(control); }

void TForm::State::setFocus(TControl* control) {
  if (control == active) return;
  TControl* old = active;
  active = control;
  reader.descriptionChanged();
  if (old) old->FocusChanged();
  if (active) active->FocusChanged();
}

void TForm::CancelMode() {
  state_->capture.cancel(*state_);
  for (const auto& c : state_->controls) c->CancelMode();
}

// --- painting ---

void TForm::InvalidateAll() { state_->dirty = {0, 0, state_->clientSize.width, state_->clientSize.height}; }

void TForm::State::paint(const TRect& region) {
  const tk::Point at = scroll.pos();
  const TRect shown = tk::Intersect(region, view());
  if (!shown.empty()) {
    // The background shows only where no opaque control covers the whole region (a drag repaints
    // just the image, so this saves a pass over its pixels).
    bool covered = false;
    for (const auto& c : controls) {
      const TRect where = c->BoundsRect().offset(-at.x, -at.y);
      if (c->Opaque() && tk::Intersect(where, shown) == shown) covered = true;
    }
    if (!covered) client.fill(shown, P(self.Color));
    for (const auto& c : controls) {
      const TRect where = c->BoundsRect().offset(-at.x, -at.y);
      const TRect clip = tk::Intersect(where, shown);
      if (!clip.empty()) c->Paint(client, {where.left, where.top}, clip);
    }
  }
  scroll.layOut(extent(), clientSize);
  scroll.paint(client, clientSize);
}

void TForm::Flush() {
  State& s = *state_;
  if (!s.visible || !s.window) return;
  const TRect r = tk::Intersect(s.dirty, s.client.bounds());
  s.dirty = {};
  if (!r.empty()) {
    s.paint(r);
    s.backend().present(s.window, s.client, r);
  }
  // What a screen reader hears follows the picture it describes.
  s.reader.tell(s.backend(), s.window, s.controls, s.active);
}

// --- scrolling ---

bool TForm::HorzScrollBarVisible() const { return state_->scroll.horizontalShown(); }
bool TForm::VertScrollBarVisible() const { return state_->scroll.verticalShown(); }
tk::Point TForm::ScrollPos() const { return state_->scroll.pos(); }
void TForm::ScrollTo(int x, int y) { state_->scrollTo({x, y}); }

// --- events ---

void TForm::HandleEvent(const tk::Event& e) {
  State& s = *state_;
  using T = tk::Event::Type;
  switch (e.type) {
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseMove:
      s.scroll.layOut(s.extent(), s.clientSize);
      s.capture.route(e, s.scroll, s.clientSize, s.controls, s);
      break;
    case T::KeyDown:
    case T::KeyUp:
      HandleKey(e);
      break;
    case T::Resized:
      Resized(e.width, e.height);
      break;
    case T::Expose:
      InvalidateAll();
      break;
    case T::CloseRequest:
      Close();
      break;
    case T::FocusLost:
      CancelMode();
      break;
    case T::Drop:
      // A drop that names no one local file is refused with an error box, as a handler's error would be.
      if (OnDropFile) s.handlers().run([&] { OnDropFile(this, tk::DroppedFile(e.dropped, e.droppedText)); });
      break;
    case T::Activate:
      // A screen reader's press: what the control named does when it is pressed.
      for (const auto& c : s.controls) {
        if (c->Name != e.target) continue;
        c->Activate();
        break;
      }
      break;
  }
}

bool TForm::DialogKey(tk::Key) { return false; }

// A key goes first to OnKeyDown (with KeyPreview), then to the form itself (DialogKey), then Tab moves
// the focus and any other key goes to the focused control.
void TForm::HandleKey(const tk::Event& e) {
  State& s = *state_;
  if (e.type == tk::Event::Type::KeyUp) {
    if (s.active) s.active->KeyUp(e.key);
    return;
  }
  if (KeyPreview && OnKeyDown) {
    WORD key = tk::VirtualKeyCode(e.key);
    if (key != 0) {
      s.handlers().fire(OnKeyDown, this, key, TShiftState(e.shift));
      if (key == 0) return;
    }
  }
  if (DialogKey(e.key)) return;
  if (e.key == tk::Key::Tab) {
    if (TControl* next = tk::NextTabStop(s.controls, s.active)) s.setFocus(next);
    return;
  }
  if (s.active) s.active->KeyDown(e.key);
}
