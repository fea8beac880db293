// bmpshow's window on a fresh headless application, reading "c:\" from a scratch folder, and a test
// picture whose every pixel differs from its neighbours.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bmpshow_window.h"
#include "codec/bmp.h"
#include "core/parameters.h"
#include "headless_app.h"
#include "paths.h"
#include "raster/surface.h"

namespace bmpshow_test {

// No pixel is white and neighbours differ, so a shifted, cut or missing pixel shows; `tint` tells two
// such pictures apart.
inline tk::Surface Pattern(int width, int height, tk::Pixel tint) {
  tk::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.row(y)[x] = static_cast<tk::Pixel>((x & 0xFF) << 16 | (y & 0xFF) << 8) | tint;
  return s;
}

class Window {
 public:
  // `parameters`: what the program was given on its command line (ParamStr).
  explicit Window(std::vector<std::string> parameters = {}) : root_(tk_test::TempDir()) {
    std::filesystem::create_directories(root_ / "c");
    setenv("DRIVE_ROOT", root_.c_str(), 1);
    tk::SetProgramParameters("", std::move(parameters));
    app.Create(Form1);
  }
  ~Window() {
    unsetenv("DRIVE_ROOT");
    tk::SetProgramParameters("", {});
  }

  std::filesystem::path Dir() const { return root_ / "c"; }
  std::filesystem::path File() const { return Dir() / "bitmap3.bmp"; }
  void Write(const tk::Surface& picture) { tk_test::WriteFile(File(), tk::bmp::Encode(picture)); }
  void Write(const std::vector<std::uint8_t>& bytes) { tk_test::WriteFile(File(), bytes); }
  void Press() { app.Click(Form1->Button1, 40, 36); }
  tk::Surface Shown() const { return app.ShownControl(Form1->Image1); }

  tk_test::HeadlessApp app;

 private:
  std::filesystem::path root_;
};

}  // namespace bmpshow_test
