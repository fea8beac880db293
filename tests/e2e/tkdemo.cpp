// A small form for the toolkit's end-to-end test: an image that logs and marks what the mouse does,
// and a button that fills it.
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL.h>
#else
#include <SDL.h>
#endif
#include <tk/application.h>

#include <cstdio>

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TApplication* owner);
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;

  void Image1MouseDown(TObject*, TMouseButton b, TShiftState, int x, int y) {
    std::printf("down %d %d %d\n", b, x, y);
    Image1->Canvas->Brush.Color = clBlack;
    Image1->Canvas->FillRect(Rect(x - 2, y - 2, x + 3, y + 3));
  }
  void Image1MouseMove(TObject*, TShiftState s, int x, int y) {
    std::printf("move %d %d %d\n", s.Contains(ssLeft) ? 1 : 0, x, y);
    Image1->Canvas->Pixels[x][y] = clBlack;
  }
  void Image1MouseUp(TObject*, TMouseButton b, TShiftState, int x, int y) { std::printf("up %d %d %d\n", b, x, y); }
  // Escape hides the window and shows it again through SDL, as a program that asks SDL to does: on
  // Wayland the window comes back with no picture until the toolkit gives it one.
  void FormKeyDown(TObject*, WORD& Key, TShiftState) {
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(Window()));
    if (Key != VK_ESCAPE || window == nullptr) return;
    SDL_HideWindow(window);
    std::printf("hidden\n");
    SDL_ShowWindow(window);
    std::printf("shown\n");
    Key = 0;
  }
  void Button1Click(TObject*) {
    std::printf("click\n");
    Image1->Canvas->Brush.Color = clAqua;
    Image1->Canvas->FillRect(Rect(0, 0, 200, 150));
  }
};

static const TFormLayout<TDemoForm> DemoLayout = {
    .Name = "Demo",
    .Left = 100,
    .Top = 100,
    .Width = 358,
    .Height = 217,
    .Caption = "Demo",
    .Children = {TImageLayout<TDemoForm>{.Field = &TDemoForm::Image1,
                                         .Name = "Image1",
                                         .Left = 20,
                                         .Top = 20,
                                         .Width = 200,
                                         .Height = 150,
                                         .OnMouseDown = &TDemoForm::Image1MouseDown,
                                         .OnMouseMove = &TDemoForm::Image1MouseMove,
                                         .OnMouseUp = &TDemoForm::Image1MouseUp},
                 TButtonLayout<TDemoForm>{.Field = &TDemoForm::Button1,
                                          .Name = "Button1",
                                          .Left = 240,
                                          .Top = 20,
                                          .Width = 81,
                                          .Height = 33,
                                          .Caption = "Fill",
                                          .TabOrder = 0,
                                          .OnClick = &TDemoForm::Button1Click}},
    .KeyPreview = true,
    .OnKeyDown = &TDemoForm::FormKeyDown,
};

TDemoForm::TDemoForm(TApplication* owner) : TForm(owner) { LoadLayout(this, DemoLayout); }

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TDemoForm* form = nullptr;
  Application->Initialize();
  Application->CreateForm(form);
  Application->Run();
  std::printf("ended\n");
  return 0;
}
