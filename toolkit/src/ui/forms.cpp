// Forms: the client area, painting what changed, mouse routing with capture, focus, scroll bars.
#include <algorithm>
#include <tk/application.h>

#include "raster/surface.h"
#include "ui/edges.h"
#include "ui/window_system.h"

namespace {

constexpr int kArrowStep = 8;
constexpr int kScrollBarSize = 16;

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

}  // namespace

void TControl::Invalidate(const TRect& r) {
  if (form_) form_->InvalidateControl(this, r);
}

TForm::TForm(TApplication* owner) : application_(owner), client_(std::make_unique<tk::Surface>()) {}

TForm::~TForm() {
  if (window_) application_->Backend().destroyWindow(window_);
}

// The outer frame adds tk::kFrameSide on every side and the caption on top of the client area.
int TForm::Width() const { return clientSize_.width + 2 * tk::kFrameSide; }
int TForm::Height() const { return clientSize_.height + 2 * tk::kFrameSide + tk::kCaptionHeight; }

void TForm::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  SetClientSize(width - 2 * tk::kFrameSide, height - 2 * tk::kFrameSide - tk::kCaptionHeight);
}

void TForm::SetClientSize(int width, int height) { Resized(std::max(0, width), std::max(0, height)); }

void TForm::AdoptControl(std::unique_ptr<TControl> control) {
  control->form_ = this;
  controls_.push_back(std::move(control));
  UpdateScrollBars();
  InvalidateAll();
}

void TForm::AfterConstruction() {
  if (OnCreate) application_->Guard([&] { OnCreate(this); });
}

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
    options.centred = Centred;
    options.client = clientSize_;
    options.resizable = !ModalBox;
    options.modal = ModalBox;
    options.owner = Owner ? Owner->window_ : 0;
    options.background = P(Color);
    window_ = application_->Backend().createWindow(options);
  }
  visible_ = true;
  InvalidateAll();
  Flush();
  application_->Backend().showWindow(window_);
}

void TForm::Close() {
  if (closed_) return;
  TCloseAction action = caHide;
  if (OnClose) application_->Guard([&] { OnClose(this, action); });
  if (action == caNone) return;
  CancelCapture();
  closed_ = true;
  visible_ = false;
  if (window_) {
    application_->Backend().destroyWindow(window_);
    window_ = 0;
  }
  application_->FormClosed(this);
}

void TForm::SetFocus(TControl* control) {
  if (control == focus_) return;
  TControl* old = focus_;
  focus_ = control;
  if (old) old->FocusChanged();
  if (focus_) focus_->FocusChanged();
}

// --- painting ---

TRect TForm::ViewRect() const {
  return {0, 0, clientSize_.width - (vbar_ ? kScrollBarSize : 0),
          clientSize_.height - (hbar_ ? kScrollBarSize : 0)};
}

void TForm::InvalidateControl(const TControl* control, const TRect& r) {
  const TRect onClient =
      tk::Intersect(r, {0, 0, control->Width, control->Height}).offset(control->Left - scroll_.x, control->Top - scroll_.y);
  dirty_ = tk::Union(dirty_, tk::Intersect(onClient, ViewRect()));
}

void TForm::InvalidateAll() { dirty_ = {0, 0, clientSize_.width, clientSize_.height}; }

void TForm::PaintRegion(const TRect& region) {
  const TRect view = tk::Intersect(region, ViewRect());
  if (!view.empty()) {
    // The background shows only where no opaque control covers the whole region (a drag repaints
    // just the image, so this saves a pass over its pixels).
    bool covered = false;
    for (const auto& c : controls_) {
      const TRect where = c->BoundsRect().offset(-scroll_.x, -scroll_.y);
      if (c->Opaque() && tk::Intersect(where, view) == view) covered = true;
    }
    if (!covered) client_->fill(view, P(Color));
    for (const auto& c : controls_) {
      const TRect where = c->BoundsRect().offset(-scroll_.x, -scroll_.y);
      const TRect clip = tk::Intersect(where, view);
      if (!clip.empty()) c->Paint(*client_, {where.left, where.top}, clip);
    }
  }
  PaintScrollBars();
}

void TForm::Flush() {
  if (dirty_.empty() || !visible_ || !window_) return;
  const TRect r = tk::Intersect(dirty_, client_->bounds());
  dirty_ = {};
  if (r.empty()) return;
  PaintRegion(r);
  application_->Backend().present(window_, *client_, r);
}

// --- scroll bars ---

namespace {

struct BarGeometry {
  TRect bar, lowArrow, highArrow, track, thumb;
};

// Geometry of a scroll bar along one axis. `length` is the bar's length, `view` the visible part
// of the content, `extent` the content's size, `pos` the scroll position.
BarGeometry Geometry(bool horizontal, TRect bar, int view, int extent, int pos) {
  const int s = kScrollBarSize;
  BarGeometry g;
  g.bar = bar;
  const int length = horizontal ? bar.width() : bar.height();
  const int arrow = std::min(s, length / 2);
  const int trackLen = std::max(0, length - 2 * arrow);
  const int thumbLen = extent > 0 ? std::clamp(trackLen * view / extent, std::min(8, trackLen), trackLen) : trackLen;
  const int maxPos = std::max(1, extent - view);
  const int thumbAt = arrow + (trackLen - thumbLen) * std::clamp(pos, 0, maxPos) / maxPos;
  if (horizontal) {
    g.lowArrow = {bar.left, bar.top, bar.left + arrow, bar.bottom};
    g.highArrow = {bar.right - arrow, bar.top, bar.right, bar.bottom};
    g.track = {bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    g.thumb = {bar.left + thumbAt, bar.top, bar.left + thumbAt + thumbLen, bar.bottom};
  } else {
    g.lowArrow = {bar.left, bar.top, bar.right, bar.top + arrow};
    g.highArrow = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    g.track = {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    g.thumb = {bar.left, bar.top + thumbAt, bar.right, bar.top + thumbAt + thumbLen};
  }
  return g;
}

// A small solid triangle pointing in `dir` (0 left, 1 right, 2 up, 3 down) centred in r.
void Arrow(tk::Surface& s, const TRect& r, int dir) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    switch (dir) {
      case 0: s.fill({cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, P(clBlack)); break;
      case 1: s.fill({cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, P(clBlack)); break;
      case 2: s.fill({cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, P(clBlack)); break;
      default: s.fill({cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i}, P(clBlack)); break;
    }
  }
}

tk::Size Extent(const std::vector<std::unique_ptr<TControl>>& controls) {
  tk::Size e;
  for (const auto& c : controls) {
    e.width = std::max(e.width, c->Left + c->Width);
    e.height = std::max(e.height, c->Top + c->Height);
  }
  return e;
}

}  // namespace

void TForm::UpdateScrollBars() {
  const tk::Size extent = Extent(controls_);
  const bool hadH = hbar_, hadV = vbar_;
  hbar_ = vbar_ = false;
  for (int pass = 0; pass < 2; ++pass) {
    const TRect view = ViewRect();
    hbar_ = extent.width > view.width();
    vbar_ = extent.height > view.height();
  }
  const TRect view = ViewRect();
  scroll_.x = std::clamp(scroll_.x, 0, std::max(0, extent.width - view.width()));
  scroll_.y = std::clamp(scroll_.y, 0, std::max(0, extent.height - view.height()));
  if (hadH != hbar_ || hadV != vbar_) InvalidateAll();
}

void TForm::ScrollTo(int x, int y) {
  const tk::Size extent = Extent(controls_);
  const TRect view = ViewRect();
  const tk::Point next{std::clamp(x, 0, std::max(0, extent.width - view.width())),
                       std::clamp(y, 0, std::max(0, extent.height - view.height()))};
  if (next == scroll_) return;
  scroll_ = next;
  InvalidateAll();
}

void TForm::PaintScrollBars() {
  const tk::Size extent = Extent(controls_);
  const TRect view = ViewRect();
  if (hbar_) {
    const auto g = Geometry(true, {0, view.bottom, view.right, clientSize_.height}, view.width(), extent.width, scroll_.x);
    client_->fill(g.track, 0x00E0E0E0);
    tk::DrawRaisedBox(*client_, g.lowArrow);
    tk::DrawRaisedBox(*client_, g.highArrow);
    tk::DrawRaisedBox(*client_, g.thumb);
    Arrow(*client_, g.lowArrow, 0);
    Arrow(*client_, g.highArrow, 1);
  }
  if (vbar_) {
    const auto g = Geometry(false, {view.right, 0, clientSize_.width, view.bottom}, view.height(), extent.height, scroll_.y);
    client_->fill(g.track, 0x00E0E0E0);
    tk::DrawRaisedBox(*client_, g.lowArrow);
    tk::DrawRaisedBox(*client_, g.highArrow);
    tk::DrawRaisedBox(*client_, g.thumb);
    Arrow(*client_, g.lowArrow, 2);
    Arrow(*client_, g.highArrow, 3);
  }
  if (hbar_ && vbar_) client_->fill({view.right, view.bottom, clientSize_.width, clientSize_.height}, P(clBtnFace));
}

bool TForm::ScrollBarMouse(const tk::Event& e) {
  if (captureHeld_ && !barPress_) return false;
  const tk::Size extent = Extent(controls_);
  const TRect view = ViewRect();
  const auto hg = Geometry(true, {0, view.bottom, view.right, clientSize_.height}, view.width(), extent.width, scroll_.x);
  const auto vg = Geometry(false, {view.right, 0, clientSize_.width, view.bottom}, view.height(), extent.height, scroll_.y);
  const tk::Point p{e.x, e.y};
  if (barPress_) {
    // Everything until the left release belongs to the bar: moves drag its thumb, if that is what
    // was pressed, and nothing reaches the controls.
    const auto& g = thumbDrag_ == 1 ? hg : vg;
    if (e.type == tk::Event::Type::MouseMove && thumbDrag_ != 0) {
      const bool h = thumbDrag_ == 1;
      const int trackLen = h ? g.track.width() : g.track.height();
      const int thumbLen = h ? g.thumb.width() : g.thumb.height();
      const int along = (h ? e.x - g.track.left : e.y - g.track.top) - thumbGrab_;
      const int maxPos = std::max(0, h ? extent.width - view.width() : extent.height - view.height());
      const int pos = trackLen > thumbLen ? along * maxPos / (trackLen - thumbLen) : 0;
      h ? ScrollTo(pos, scroll_.y) : ScrollTo(scroll_.x, pos);
    } else if (e.type == tk::Event::Type::MouseUp && e.button == tk::MouseButton::Left) {
      thumbDrag_ = 0;
      barPress_ = false;
      ReleaseCapture();
    }
    return true;
  }
  const bool onH = hbar_ && hg.bar.contains(p);
  const bool onV = vbar_ && vg.bar.contains(p);
  const bool corner = hbar_ && vbar_ && p.x >= view.right && p.y >= view.bottom &&
                      p.x < clientSize_.width && p.y < clientSize_.height;
  if (!onH && !onV) return corner;
  if (e.type != tk::Event::Type::MouseDown || e.button != tk::MouseButton::Left) return true;
  const auto& g = onH ? hg : vg;
  barPress_ = true;
  TakeCapture(nullptr);
  const int pageX = std::max(1, view.width() - kArrowStep), pageY = std::max(1, view.height() - kArrowStep);
  if (g.thumb.contains(p)) {
    thumbDrag_ = onH ? 1 : 2;
    thumbGrab_ = onH ? e.x - g.thumb.left : e.y - g.thumb.top;
  } else if (g.lowArrow.contains(p)) {
    onH ? ScrollTo(scroll_.x - kArrowStep, scroll_.y) : ScrollTo(scroll_.x, scroll_.y - kArrowStep);
  } else if (g.highArrow.contains(p)) {
    onH ? ScrollTo(scroll_.x + kArrowStep, scroll_.y) : ScrollTo(scroll_.x, scroll_.y + kArrowStep);
  } else if (onH) {
    ScrollTo(scroll_.x + (p.x < g.thumb.left ? -pageX : pageX), scroll_.y);
  } else {
    ScrollTo(scroll_.x, scroll_.y + (p.y < g.thumb.top ? -pageY : pageY));
  }
  return true;
}

void TForm::Resized(int width, int height) {
  clientSize_ = {width, height};
  *client_ = tk::Surface(width, height, P(Color));
  UpdateScrollBars();
  InvalidateAll();
}

// --- input ---

TControl* TForm::ControlAt(tk::Point p) const {
  // The control made last lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->BoundsRect().contains(p)) return it->get();
  return nullptr;
}

void TForm::TakeCapture(TControl* control) {
  captureHeld_ = true;
  capture_ = control;
  if (window_) application_->Backend().setCapture(window_, true);
}

void TForm::ReleaseCapture() {
  captureHeld_ = false;
  capture_ = nullptr;
  if (window_) application_->Backend().setCapture(window_, false);
}

void TForm::CancelCapture() {
  if (!captureHeld_) return;
  TControl* lost = capture_;
  thumbDrag_ = 0;
  barPress_ = false;
  ReleaseCapture();
  if (lost) lost->CaptureLost();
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
  }
}

void TForm::RouteMouse(const tk::Event& e) {
  if (ScrollBarMouse(e)) return;
  const tk::Point p{e.x + scroll_.x, e.y + scroll_.y};
  TControl* target = nullptr;
  if (captureHeld_) {
    target = capture_;
  } else if (ViewRect().contains({e.x, e.y})) {
    target = ControlAt(p);
  }
  const auto button = static_cast<TMouseButton>(e.button);
  const TShiftState shift(e.shift);
  const int x = target ? p.x - target->Left : 0;
  const int y = target ? p.y - target->Top : 0;
  switch (e.type) {
    case tk::Event::Type::MouseDown:
      // A left press captures the pointer for what lies under it (the form itself when nothing does).
      if (!captureHeld_ && e.button == tk::MouseButton::Left) {
        TakeCapture(target);
        if (target && target->CanFocus()) SetFocus(target);
      }
      if (target) target->MouseDown(button, shift, x, y);
      break;
    case tk::Event::Type::MouseMove:
      if (target) target->MouseMove(shift, x, y);
      break;
    default:
      if (captureHeld_ && e.button == tk::MouseButton::Left) ReleaseCapture();
      if (target) target->MouseUp(button, shift, x, y);
      break;
  }
}

void TForm::HandleKey(const tk::Event& e) {
  if (e.type == tk::Event::Type::KeyDown) {
    if (e.key == tk::Key::Escape && ModalBox) {
      Close();
      return;
    }
    if (e.key == tk::Key::Tab) {
      std::vector<TControl*> stops;
      for (const auto& c : controls_)
        if (c->CanFocus()) stops.push_back(c.get());
      std::stable_sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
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
