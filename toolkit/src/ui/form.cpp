// Forms: the client area, painting what changed, mouse routing with capture, focus, scroll bars.
#include <tk/form.h>

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "raster/surface.h"
#include "ui/control_site.h"
#include "ui/dropped_file.h"
#include "ui/form_host.h"
#include "ui/handler_boundary.h"
#include "ui/scroll_bar.h"
#include "ui/backend.h"

namespace {

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

// The facade's mouse buttons and shift-state items are the back end's, in the same order, so
// events convert by a cast.
static_assert(mbLeft == static_cast<int>(tk::MouseButton::Left) &&
              mbRight == static_cast<int>(tk::MouseButton::Right) &&
              mbMiddle == static_cast<int>(tk::MouseButton::Middle));
static_assert(tk::kShift == 1u << ssShift && tk::kAlt == 1u << ssAlt && tk::kCtrl == 1u << ssCtrl &&
              tk::kLeftHeld == 1u << ssLeft && tk::kRightHeld == 1u << ssRight &&
              tk::kMiddleHeld == 1u << ssMiddle && tk::kDouble == 1u << ssDouble);
static_assert(std::is_same_v<tk::WindowId, int>, "TForm::Window() hands out the back end's id");

// Who holds the left-button capture: from a left press until its release every pointer report goes
// to the holder, wherever the pointer is.
struct FormHold {};  // the press landed on no control: the form swallows the reports
struct ControlHold {
  TControl* control;
};
struct BarHold {
  tk::ScrollBar* bar;
  std::optional<int> thumbGrab;  // set when the press was on the thumb: moves drag it
};
using CaptureHolder = std::variant<FormHold, ControlHold, BarHold>;

tk::Size Extent(const std::vector<std::unique_ptr<TControl>>& controls) {
  tk::Size e;
  for (const auto& c : controls) {
    e.width = std::max(e.width, c->Left + c->Width);
    e.height = std::max(e.height, c->Top + c->Height);
  }
  return e;
}

}  // namespace

// What the form draws on and how input is held, and the form as its controls see it.
struct TForm::Parts final : tk::ControlSite {
  explicit Parts(TForm& f) : form(f) {}
  void invalidate(const TControl& control, const TRect& r) override { form.InvalidateControl(&control, r); }
  tk::HandlerBoundary& handlers() override { return form.host_->handlers(); }
  const TFont& font() const override { return form.Font; }
  TColor color() const override { return form.Color; }
  const TControl* focused() const override { return form.focus_; }
  void descriptionChanged() override { describe = true; }
  void announce(const std::string& text) override { announcements.push_back(text); }

  // Tells the back end what changed for screen readers since the last time: the controls'
  // description, then each announcement in turn.
  void tellScreenReaders() {
    tk::Backend& ws = form.host_->backend();
    if (describe) {
      describe = false;
      std::vector<tk::AccessiblePart> parts;
      for (const auto& c : form.controls_) {
        tk::AccessiblePart part;
        part.control = c->Name;
        part.focused = c.get() == form.focus_;
        part.bounds = c->BoundsRect();
        if (c->Describe(part)) parts.push_back(std::move(part));
      }
      ws.describe(form.window_, parts);
    }
    for (const std::string& text : std::exchange(announcements, {})) ws.announce(form.window_, text);
  }

  TForm& form;
  tk::Surface client;  // what the window shows, painted here and presented
  tk::Point scroll;
  tk::ScrollBar hbar{tk::Axis::Horizontal};
  tk::ScrollBar vbar{tk::Axis::Vertical};
  std::optional<CaptureHolder> capture;
  bool describe = true;  // the description has changed since it was last sent (or was never sent)
  std::vector<std::string> announcements;  // what is still to be said
};

TForm::TForm(TApplication* owner) : host_(&tk::HostOf(*owner)), parts_(std::make_unique<Parts>(*this)) {}

TForm::TForm(tk::FormHost& host, TModalBoxStyle style)
    : host_(&host), modalBox_(true), boxOwner_(style.Owner), parts_(std::make_unique<Parts>(*this)) {}

TForm::~TForm() {
  if (window_) host_->backend().destroyWindow(window_);
}

// --- geometry: the outer frame adds tk::kFrameSide on every side and the caption on top ---

int TForm::Width() const { return clientSize_.width + 2 * tk::kFrameSide; }
int TForm::Height() const { return clientSize_.height + 2 * tk::kFrameSide + tk::kCaptionHeight; }

void TForm::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  SetClientSize(width - 2 * tk::kFrameSide, height - 2 * tk::kFrameSide - tk::kCaptionHeight);
}

void TForm::SetClientSize(int width, int height) { Resized(std::max(0, width), std::max(0, height)); }

void TForm::Resized(int width, int height) {
  clientSize_ = {width, height};
  parts_->client = tk::Surface(width, height, P(Color));
  UpdateScrollBars();
  InvalidateAll();
}

void TForm::AdoptControl(std::unique_ptr<TControl> control) {
  control->form_ = this;
  control->site_ = parts_.get();
  controls_.push_back(std::move(control));
  UpdateScrollBars();
  InvalidateAll();
}

// --- life ---

void TForm::AfterConstruction() { host_->handlers().fire(OnCreate, this); }

void TForm::Show() {
  if (closed_) return;
  if (!focus_) {
    TControl* first = nullptr;
    for (const auto& c : controls_)
      if (c->CanFocus() && (!first || c->TabOrder < first->TabOrder)) first = c.get();
    focus_ = first;
  }
  if (!window_) {
    tk::WindowOptions options;
    options.title = Caption;
    options.left = Left;
    options.top = Top;
    options.centred = modalBox_;
    options.client = clientSize_;
    options.resizable = !modalBox_;
    options.modal = modalBox_;
    options.owner = boxOwner_ ? boxOwner_->window_ : 0;
    options.background = P(Color);
    window_ = host_->backend().createWindow(options);
  }
  visible_ = true;
  InvalidateAll();
  Flush();
  host_->backend().showWindow(window_);
}

void TForm::Close() {
  if (closed_) return;
  TCloseAction action = caHide;
  host_->handlers().fire(OnClose, this, action);
  if (action == caNone) return;
  CancelCapture();
  closed_ = true;
  visible_ = false;
  if (window_) {
    host_->backend().destroyWindow(window_);
    window_ = 0;
  }
  host_->formClosed(*this);
}

void TForm::SetFocus(TControl* control) {
  if (control == focus_) return;
  TControl* old = focus_;
  focus_ = control;
  parts_->describe = true;
  if (old) old->FocusChanged();
  if (focus_) focus_->FocusChanged();
}

// --- painting ---

TRect TForm::ViewRect() const {
  return {0, 0, clientSize_.width - (parts_->vbar.shown ? tk::ScrollBar::kSize : 0),
          clientSize_.height - (parts_->hbar.shown ? tk::ScrollBar::kSize : 0)};
}

void TForm::InvalidateControl(const TControl* control, const TRect& r) {
  const tk::Point scroll = parts_->scroll;
  const TRect onClient = tk::Intersect(r, {0, 0, control->Width, control->Height})
                             .offset(control->Left - scroll.x, control->Top - scroll.y);
  dirty_ = tk::Union(dirty_, tk::Intersect(onClient, ViewRect()));
}

void TForm::InvalidateAll() { dirty_ = {0, 0, clientSize_.width, clientSize_.height}; }

void TForm::PaintRegion(const TRect& region) {
  tk::Surface& client = parts_->client;
  const tk::Point scroll = parts_->scroll;
  const TRect view = tk::Intersect(region, ViewRect());
  if (!view.empty()) {
    // The background shows only where no opaque control covers the whole region (a drag repaints
    // just the image, so this saves a pass over its pixels).
    bool covered = false;
    for (const auto& c : controls_) {
      const TRect where = c->BoundsRect().offset(-scroll.x, -scroll.y);
      if (c->Opaque() && tk::Intersect(where, view) == view) covered = true;
    }
    if (!covered) client.fill(view, P(Color));
    for (const auto& c : controls_) {
      const TRect where = c->BoundsRect().offset(-scroll.x, -scroll.y);
      const TRect clip = tk::Intersect(where, view);
      if (!clip.empty()) c->Paint(client, {where.left, where.top}, clip);
    }
  }
  LayOutScrollBars();
  parts_->hbar.paint(client);
  parts_->vbar.paint(client);
  if (parts_->hbar.shown && parts_->vbar.shown) {
    const TRect corner{parts_->vbar.bounds().left, parts_->hbar.bounds().top, clientSize_.width,
                       clientSize_.height};
    client.fill(corner, P(clBtnFace));
  }
}

void TForm::Flush() {
  if (!visible_ || !window_) return;
  const TRect r = tk::Intersect(dirty_, parts_->client.bounds());
  dirty_ = {};
  if (!r.empty()) {
    PaintRegion(r);
    host_->backend().present(window_, parts_->client, r);
  }
  // What a screen reader hears follows the picture it describes.
  parts_->tellScreenReaders();
}

// --- scrolling ---

bool TForm::HorzScrollBarVisible() const { return parts_->hbar.shown; }
bool TForm::VertScrollBarVisible() const { return parts_->vbar.shown; }
tk::Point TForm::ScrollPos() const { return parts_->scroll; }

void TForm::UpdateScrollBars() {
  const tk::Size extent = Extent(controls_);
  tk::ScrollBar& h = parts_->hbar;
  tk::ScrollBar& v = parts_->vbar;
  const bool hadH = h.shown, hadV = v.shown;
  // Each bar takes room from the other's view: two passes settle them.
  h.shown = v.shown = false;
  for (int pass = 0; pass < 2; ++pass) {
    const TRect view = ViewRect();
    h.shown = extent.width > view.width();
    v.shown = extent.height > view.height();
  }
  const TRect view = ViewRect();
  tk::Point& scroll = parts_->scroll;
  scroll.x = std::clamp(scroll.x, 0, std::max(0, extent.width - view.width()));
  scroll.y = std::clamp(scroll.y, 0, std::max(0, extent.height - view.height()));
  if (hadH != h.shown || hadV != v.shown) InvalidateAll();
}

void TForm::ScrollTo(int x, int y) {
  const tk::Size extent = Extent(controls_);
  const TRect view = ViewRect();
  const tk::Point next{std::clamp(x, 0, std::max(0, extent.width - view.width())),
                       std::clamp(y, 0, std::max(0, extent.height - view.height()))};
  if (next == parts_->scroll) return;
  parts_->scroll = next;
  InvalidateAll();
}

void TForm::LayOutScrollBars() {
  const tk::Size extent = Extent(controls_);
  const TRect view = ViewRect();
  const tk::Point scroll = parts_->scroll;
  parts_->hbar.layout({0, view.bottom, view.right, clientSize_.height}, view.width(), extent.width, scroll.x);
  parts_->vbar.layout({view.right, 0, clientSize_.width, view.bottom}, view.height(), extent.height,
                      scroll.y);
}

// --- input ---

TControl* TForm::ControlAt(tk::Point p) const {
  // The control made last lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->BoundsRect().contains(p)) return it->get();
  return nullptr;
}

void TForm::ReleaseCapture() {
  parts_->capture.reset();
  if (window_) host_->backend().setCapture(window_, false);
}

void TForm::CancelCapture() {
  if (!parts_->capture) return;
  const CaptureHolder lost = *parts_->capture;
  ReleaseCapture();
  if (const auto* held = std::get_if<ControlHold>(&lost)) held->control->CaptureLost();
}

void TForm::CancelMode() {
  CancelCapture();
  for (const auto& c : controls_) c->CancelMode();
}

void TForm::HandleEvent(const tk::Event& e) {
  using T = tk::Event::Type;
  switch (e.type) {
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseMove:
      RouteMouse(e);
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
      HandleDrop(e);
      break;
    case T::Activate:
      // A screen reader's press of a button: what a click on it does.
      for (const auto& c : controls_) {
        auto* button = dynamic_cast<TButton*>(c.get());
        if (!button || button->Name != e.target) continue;
        if (button->CanFocus()) SetFocus(button);
        button->Click();
        break;
      }
      break;
  }
}

void TForm::HandleDrop(const tk::Event& e) {
  if (!OnDropFile) return;
  // A drop that names no one local file is refused with an error box, as a handler's error would be.
  host_->handlers().run([&] { OnDropFile(this, tk::DroppedFile(e.dropped, e.droppedText)); });
}

// The capture rule. Without a capture, a report goes to what lies under the pointer: a scroll bar,
// the corner between two bars (which takes nothing), a control, or the form itself. A left press
// makes that the holder of the capture (and focuses a control that takes the focus); from then on
// every report goes to the holder, wherever the pointer is, until the left button is released.
void TForm::RouteMouse(const tk::Event& e) {
  using T = tk::Event::Type;
  const tk::Point at{e.x, e.y};
  const bool leftPress = e.type == T::MouseDown && e.button == tk::MouseButton::Left;
  const bool leftRelease = e.type == T::MouseUp && e.button == tk::MouseButton::Left;
  LayOutScrollBars();
  const auto take = [this](const CaptureHolder& holder) {
    parts_->capture = holder;
    if (window_) host_->backend().setCapture(window_, true);
  };

  CaptureHolder holder = FormHold{};
  if (parts_->capture) {
    holder = *parts_->capture;
  } else {
    tk::ScrollBar* bar = parts_->hbar.contains(at)   ? &parts_->hbar
                         : parts_->vbar.contains(at) ? &parts_->vbar
                                                     : nullptr;
    const TRect view = ViewRect();
    const bool corner = parts_->hbar.shown && parts_->vbar.shown && at.x >= view.right &&
                        at.y >= view.bottom && at.x < clientSize_.width && at.y < clientSize_.height;
    if (corner) return;  // the corner between two bars takes nothing
    if (bar) {
      if (!leftPress) return;  // a bar answers only the left press
      const tk::ScrollBar::Press press = bar->pressAt(at);
      take(BarHold{bar, press.thumbGrab});
      const tk::Point next = tk::WithAlong(bar->axis(), parts_->scroll, press.pos);
      ScrollTo(next.x, next.y);
      return;
    }
    TControl* control =
        view.contains(at) ? ControlAt({at.x + parts_->scroll.x, at.y + parts_->scroll.y}) : nullptr;
    if (control) holder = ControlHold{control};
    if (leftPress) {
      take(holder);
      if (control && control->CanFocus()) SetFocus(control);
    }
  }

  if (const auto* held = std::get_if<BarHold>(&holder)) {
    // Everything until the left release belongs to the bar: moves drag its thumb, if that is what
    // was pressed, and nothing reaches the controls.
    if (e.type == T::MouseMove && held->thumbGrab) {
      const tk::Point next =
          tk::WithAlong(held->bar->axis(), parts_->scroll, held->bar->dragTo(at, *held->thumbGrab));
      ScrollTo(next.x, next.y);
    } else if (leftRelease) {
      ReleaseCapture();
    }
    return;
  }

  if (leftRelease && parts_->capture) ReleaseCapture();
  const auto* held = std::get_if<ControlHold>(&holder);
  if (!held) return;  // the form itself takes the report
  TControl* target = held->control;
  const auto button = static_cast<TMouseButton>(e.button);
  const TShiftState shift(e.shift);
  const int x = at.x + parts_->scroll.x - target->Left;
  const int y = at.y + parts_->scroll.y - target->Top;
  switch (e.type) {
    case T::MouseDown:
      target->MouseDown(button, shift, x, y);
      break;
    case T::MouseMove:
      target->MouseMove(shift, x, y);
      break;
    default:
      target->MouseUp(button, shift, x, y);
      break;
  }
}

bool TForm::DialogKey(tk::Key) { return false; }

namespace {

WORD VirtualKey(tk::Key key) { return tk::VirtualKeyCode(key); }

}  // namespace

void TForm::HandleKey(const tk::Event& e) {
  if (e.type == tk::Event::Type::KeyDown) {
    if (KeyPreview && OnKeyDown) {
      WORD key = VirtualKey(e.key);
      if (key != 0) {
        host_->handlers().fire(OnKeyDown, this, key, TShiftState(e.shift));
        if (key == 0) return;
      }
    }
    if (DialogKey(e.key)) return;
    if (e.key == tk::Key::Tab) {
      std::vector<TControl*> stops;
      for (const auto& c : controls_)
        if (c->CanFocus()) stops.push_back(c.get());
      std::stable_sort(stops.begin(), stops.end(),
                       [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
      if (!stops.empty()) {
        auto it = std::find(stops.begin(), stops.end(), focus_);
        SetFocus(it == stops.end() || ++it == stops.end() ? stops.front() : *it);
      }
      return;
    }
    if (focus_) focus_->KeyDown(e.key);
  } else if (focus_) {
    focus_->KeyUp(e.key);
  }
}
