// The window loop: dispatching events to their windows, modal boxes, painting what changed.
#include "ui/window_loop.h"

#include <tk/form.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/backend.h"
#include "ui/handler_boundary.h"
#include "ui/message_box.h"

namespace tk {

WindowLoop::WindowLoop(const std::string& title)
    : title_(title),
      handlers_(std::make_unique<HandlerBoundary>([this](const std::string& text) { MessageBox::show(*this, text); },
                                                  [this] { return title_; })) {}

WindowLoop::~WindowLoop() {
  modal_.clear();
  forms_.clear();
}

void WindowLoop::open() {
  if (backend_) return;
  const char* name = std::getenv("TK_BACKEND");
  try {
    const BackendEntry& entry = name && *name ? FindBackend(name) : DefaultBackend();
    backend_ = entry.create();
    echoBoxes_ = entry.echoesBoxes;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), e.what());
    std::exit(1);
  }
}

void WindowLoop::reset(std::unique_ptr<Backend> backend) {
  modal_.clear();
  forms_.clear();
  main_ = nullptr;
  terminated_ = false;
  backend_ = std::move(backend);
}

Backend& WindowLoop::backend() {
  open();
  return *backend_;
}

void WindowLoop::adopt(std::unique_ptr<TForm> form) {
  TForm& f = *form;
  if (!main_) main_ = &f;
  forms_.push_back(std::move(form));
  f.Adopted(*this);
}

void WindowLoop::formClosed(TForm& form) {
  if (&form == main_) terminate();
}

void WindowLoop::runModal(TForm& box) {
  // A modal box takes the pointer and the keyboard: captures, pressed buttons and held keys of other
  // windows end here.
  for (const auto& f : forms_) f->CancelMode();
  for (TForm* f : modal_) f->CancelMode();
  modal_.push_back(&box);
  {
    // However the loop ends, even by an exception, the box stops being modal.
    struct Leave {
      std::vector<TForm*>& modal;
      TForm& box;
      ~Leave() { std::erase(modal, &box); }
    } leave{modal_, box};
    box.Show();
    while (!box.Closed() && dispatchNext()) {
    }
    if (!box.Closed()) box.Close();
  }
  flushAll();
}

TForm* WindowLoop::formOf(int id) const {
  for (const auto& f : forms_)
    if (f->Window() == id) return f.get();
  for (TForm* f : modal_)
    if (f->Window() == id) return f;
  return nullptr;
}

void WindowLoop::flushAll() {
  for (const auto& f : forms_) f->Flush();
  for (TForm* f : modal_) f->Flush();
}

void WindowLoop::dispatch(const Event& e) {
  TForm* form = formOf(e.window);
  if (!form || form->Closed()) return;
  using T = Event::Type;
  const TForm* modal = modalForm();
  const bool blocked = modal && form != modal;
  switch (e.type) {
    case T::Resized:
    case T::Expose:
    case T::FocusLost:
      form->HandleEvent(e);
      break;
    default:
      // While a modal box is open the other windows still repaint but take no input.
      if (!blocked) form->HandleEvent(e);
      break;
  }
}

bool WindowLoop::dispatchNext() {
  flushAll();
  auto e = backend().waitEvent();
  if (!e) return false;
  dispatch(*e);
  return true;
}

void WindowLoop::run() {
  if (!main_) return;
  try {
    if (!main_->Closed() && !main_->Visible()) main_->Show();
    while (!terminated_ && !main_->Closed() && dispatchNext()) {
    }
    // The display went away (or a headless queue ran out): close as the user would.
    if (!main_->Closed()) main_->Close();
  } catch (const std::exception& e) {
    // Outside every handler: the window itself cannot be shown or painted.
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), e.what());
    std::exit(1);
  }
}

void WindowLoop::processMessages() {
  flushAll();
  while (auto e = backend().pollEvent()) {
    dispatch(*e);
    flushAll();
  }
}

}  // namespace tk
