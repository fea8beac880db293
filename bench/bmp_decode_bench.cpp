// Decoding BMP files of 0.1, 1, 12 and 48 megapixels (24-, 32-, 16-bit 5-6-5, 8-bit and RLE8) against
// a memcpy of the same output bytes into the same kind of memory, and against the peers that are
// installed (stb_image, SDL2, gdk-pixbuf, ImageMagick). Every benchmark is repeated in rounds, each
// round running all of them in a random order, so a floor is always measured beside its work; the
// table (bench/bench_table.py) pairs them round by round.
//
// Memory: the decoder asks for 2 MiB-aligned memory marked for transparent huge pages, the peers
// call malloc. scripts/bench.sh runs this with GLIBC_TUNABLES=glibc.malloc.hugetlb=1, which gives every
// malloc the same huge-page treatment (and, on request, a second time without it).
// With --write-files DIR it only writes the input files (bench/pillow_decode.sh measures Pillow on them).
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL.h>
#else
#include <SDL.h>
#endif
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codec/bmp.h"
#include "codec/byte_order.h"
#include "codec/row_kernels.h"
#include "common/picture_hash.h"
#include "rounds.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#ifdef TK_BENCH_GDK_PIXBUF
#include <gdk-pixbuf/gdk-pixbuf.h>
#endif
#ifdef TK_BENCH_MAGICK
#if __has_include(<MagickCore/MagickCore.h>)
#include <MagickCore/MagickCore.h>  // ImageMagick 7
#else
#include <magick/MagickCore.h>  // ImageMagick 6
#endif
#include <unistd.h>
#endif

namespace {

struct Size {
  const char* name;
  int width, height;
};
constexpr Size kSizes[] = {
    {"0.1MP", 400, 250}, {"1MP", 1000, 1000}, {"12MP", 4000, 3000}, {"48MP", 8000, 6000}};

// A photo-like picture: gradients with noise.
tk::Surface TrueColourPicture(int w, int h) {
  tk::Surface s = tk::Surface::uninitialized(w, h);
  for (int y = 0; y < h; ++y) {
    tk::Pixel* row = s.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t n = tools::PictureHash(static_cast<std::uint32_t>(y * w + x)) & 0x0F0F0F;
      row[x] = ((((x * 255 / w) << 16) | ((y * 255 / h) << 8) | ((x + y) & 0xFF)) ^ n) & 0xFFFFFF;
    }
  }
  return s;
}

// 200 colours in flat patches of 40 pixels, with a band of noise every 8th block of rows, so RLE8
// holds both encoded runs and absolute stretches.
tk::Surface PalettePicture(int w, int h) {
  tk::Surface s = tk::Surface::uninitialized(w, h);
  for (int y = 0; y < h; ++y) {
    tk::Pixel* row = s.row(y);
    const bool noisy = (y / 32) % 8 == 0;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t index = noisy ? tools::PictureHash(static_cast<std::uint32_t>(y * w + x)) % 200
                                        : ((x / 40) * 7 + (y / 32) * 13) % 200;
      row[x] = tools::PictureHash(index) & 0xFFFFFF;
    }
  }
  return s;
}

using tk::bmp::detail::WriteU16;
using tk::bmp::detail::WriteU32;

// A bottom-up 16-bit BI_BITFIELDS file with 5-6-5 masks; `shown` gets the picture as the file shows
// it (each channel widened as round(v * 255 / max)).
std::vector<std::uint8_t> Encode565(const tk::Surface& picture, tk::Surface& shown) {
  const int w = picture.width(), h = picture.height();
  const std::size_t stride = (static_cast<std::size_t>(w) * 2 + 3) / 4 * 4;
  const std::size_t offset = 14 + 40 + 12;
  std::vector<std::uint8_t> b(offset + stride * h);
  b[0] = 'B';
  b[1] = 'M';
  WriteU32(b.data() + 2, static_cast<std::uint32_t>(b.size()));
  WriteU32(b.data() + 10, offset);
  WriteU32(b.data() + 14, 40);
  WriteU32(b.data() + 18, w);
  WriteU32(b.data() + 22, h);
  WriteU16(b.data() + 26, 1);
  WriteU16(b.data() + 28, 16);
  WriteU32(b.data() + 30, 3);  // BI_BITFIELDS
  WriteU32(b.data() + 34, static_cast<std::uint32_t>(stride * h));
  WriteU32(b.data() + 54, 0xF800);
  WriteU32(b.data() + 58, 0x07E0);
  WriteU32(b.data() + 62, 0x001F);
  shown = tk::Surface::uninitialized(w, h);
  for (int y = 0; y < h; ++y) {
    const tk::Pixel* row = picture.row(y);
    tk::Pixel* out = shown.row(y);
    const std::size_t at = offset + stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = (row[x] >> 19) & 31, g = (row[x] >> 10) & 63, bl = (row[x] >> 3) & 31;
      WriteU16(b.data() + at + 2 * x, (r << 11) | (g << 5) | bl);
      out[x] = ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((bl * 255 + 15) / 31);
    }
  }
  return b;
}

struct Input {
  std::string format;
  const Size* size;
  std::vector<std::uint8_t> file;
  bool stbReads;  // stb_image has no RLE
};

// The files, made once; each is checked to decode to the picture it was made from.
std::vector<std::unique_ptr<Input>> MakeInputs(bool& correct) {
  std::vector<std::unique_ptr<Input>> inputs;
  correct = true;
  for (const Size& size : kSizes) {
    const tk::Surface trueColour = TrueColourPicture(size.width, size.height);
    const tk::Surface palette = PalettePicture(size.width, size.height);
    tk::Surface shown565;
    std::vector<std::uint8_t> file565 = Encode565(trueColour, shown565);
    struct Made {
      const char* format;
      std::vector<std::uint8_t> file;
      const tk::Surface* expected;
      bool stb;
    } made[] = {
        {"rgb24", tk::bmp::Encode(trueColour, 24), &trueColour, true},
        {"rgb32", tk::bmp::Encode(trueColour, 32), &trueColour, true},
        {"rgb565", std::move(file565), &shown565, true},
        {"pal8", tk::bmp::Encode(palette, 8), &palette, true},
        {"rle8", tk::bmp::EncodeRle8(palette), &palette, false},
    };
    for (Made& m : made) {
      const tk::bmp::DecodeResult r = tk::bmp::Decode(m.file);
      if (!r.ok() || r.picture.size() != m.expected->size() ||
          std::memcmp(r.picture.data(), m.expected->data(), m.expected->pixelCount() * sizeof(tk::Pixel)) !=
              0) {
        std::fprintf(stderr, "%s %s: the decoded picture differs from the encoded one\n", m.format,
                     size.name);
        correct = false;
      }
      inputs.push_back(std::make_unique<Input>(Input{m.format, &size, std::move(m.file), m.stb}));
    }
  }
  return inputs;
}

// Before each benchmark's round, outside its timing: memory of the output's size taken, written and given
// back, so that what ran before (ImageMagick's large pixel cache, say) does not leave the kernel short of
// huge pages and charge their making to whichever benchmark comes next.
void Settle(const Size* size) {
  tk::Surface s = tk::Surface::uninitialized(size->width, size->height);
  std::memset(s.data(), 0, s.pixelCount() * sizeof(tk::Pixel));
  benchmark::DoNotOptimize(s.data());
}

void Decode(benchmark::State& state, const Input* in) {
  Settle(in->size);
  for (auto _ : state) {
    tk::bmp::DecodeResult r = tk::bmp::Decode(in->file);
    benchmark::DoNotOptimize(r.picture.data());
  }
}

// The floor: the decoder's output bytes copied into memory obtained as the decoder obtains its own.
void MemcpyFloor(benchmark::State& state, const Size* size) {
  static std::map<const Size*, tk::Surface> sources;
  auto [it, added] = sources.try_emplace(size);
  if (added) it->second = TrueColourPicture(size->width, size->height);
  const tk::Surface& source = it->second;
  Settle(size);
  for (auto _ : state) {
    tk::Surface copy = tk::Surface::uninitialized(size->width, size->height);
    std::memcpy(copy.data(), source.data(), source.pixelCount() * sizeof(tk::Pixel));
    benchmark::DoNotOptimize(copy.data());
  }
}

void Stb(benchmark::State& state, const Input* in) {
  Settle(in->size);
  for (auto _ : state) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(in->file.data(), static_cast<int>(in->file.size()), &w, &h, &channels, 4);
    if (!pixels) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

void Sdl(benchmark::State& state, const Input* in) {
  Settle(in->size);
  for (auto _ : state) {
#if TK_SDL_MAJOR == 3
    SDL_Surface* loaded = SDL_LoadBMP_IO(SDL_IOFromConstMem(in->file.data(), in->file.size()), true);
    SDL_Surface* converted = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_XRGB8888) : nullptr;
    SDL_DestroySurface(loaded);
#else
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(in->file.data(), static_cast<int>(in->file.size())), 1);
    SDL_Surface* converted = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
#endif
    if (!converted) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    benchmark::DoNotOptimize(converted->pixels);
#if TK_SDL_MAJOR == 3
    SDL_DestroySurface(converted);
#else
    SDL_FreeSurface(converted);
#endif
  }
}

#ifdef TK_BENCH_GDK_PIXBUF
// gdk-pixbuf keeps 24-bit pixels as three bytes: less output to write than ours.
void Pixbuf(benchmark::State& state, const Input* in) {
  Settle(in->size);
  for (auto _ : state) {
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", &error);
    const bool ok = loader && gdk_pixbuf_loader_write(loader, in->file.data(), in->file.size(), &error) &&
                    gdk_pixbuf_loader_close(loader, &error) && gdk_pixbuf_loader_get_pixbuf(loader);
    if (ok) benchmark::DoNotOptimize(gdk_pixbuf_get_pixels(gdk_pixbuf_loader_get_pixbuf(loader)));
    if (loader) g_object_unref(loader);
    if (!ok) {
      state.SkipWithError(error ? error->message : "gdk-pixbuf could not load the file");
      if (error) g_error_free(error);
      break;
    }
  }
}
#endif

#ifdef TK_BENCH_MAGICK
// ImageMagick decodes into its own pixel cache; the pixels are then exported as 32-bit BGRA.
void Magick(benchmark::State& state, const Input* in) {
  const std::size_t bytes = static_cast<std::size_t>(in->size->width) * in->size->height * 4;
  Settle(in->size);
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = CloneImageInfo(nullptr);
    std::strcpy(info->magick, "BMP");
    Image* image = BlobToImage(info, in->file.data(), in->file.size(), exception);
    void* out = image ? std::malloc(bytes) : nullptr;
    const bool ok = out && ExportImagePixels(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, out,
                                             exception) == MagickTrue;
    benchmark::DoNotOptimize(out);
    std::free(out);
    if (image) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    if (!ok) {
      state.SkipWithError("ImageMagick could not load the file");
      break;
    }
  }
}
#endif

void Register(const std::string& name, auto fn) {
  InRounds(benchmark::RegisterBenchmark(name.c_str(), fn), 5);
}

}  // namespace

// Writes every input as DIR/<format>_<size>.bmp, for measuring scripts in other languages.
int WriteFiles(const std::string& dir) {
  bool correct = false;
  for (const auto& in : MakeInputs(correct)) {
    const std::string path = dir + "/" + in->format + "_" + in->size->name + ".bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(in->file.data(), 1, in->file.size(), f) == in->file.size();
    if ((f && std::fclose(f) != 0) || !written) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return correct ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-files") == 0) return WriteFiles(argv[2]);
#ifdef TK_BENCH_MAGICK
  // ImageMagick's OpenMP runtime reads its settings when it loads and keeps idle workers spinning,
  // which would count as CPU time of whatever runs next: start again with one passive thread.
  if (!std::getenv("OMP_NUM_THREADS") || !std::getenv("OMP_WAIT_POLICY")) {
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("OMP_WAIT_POLICY", "PASSIVE", 1);
    execv("/proc/self/exe", argv);
    std::perror("cannot start again with one OpenMP thread");
    return 1;
  }
  MagickCoreGenesis(argv[0], MagickFalse);
  // One thread, as every other decoder here; memory as large as the biggest picture needs.
  SetMagickResourceLimit(ThreadResource, 1);
  SetMagickResourceLimit(MemoryResource, std::size_t{4} << 30);
  SetMagickResourceLimit(AreaResource, std::size_t{1} << 30);
#endif
  bool correct = false;
  const std::vector<std::unique_ptr<Input>> inputs = MakeInputs(correct);
  if (!correct) return 1;
  // Which of the decoder's vector kernels this CPU got: the small cells depend on it.
  benchmark::AddCustomContext("decoder_row_kernels", tk::bmp::detail::KernelSetName(0));
  for (const Size& size : kSizes)
    Register(std::string("floor/") + size.name, [&size](benchmark::State& s) { MemcpyFloor(s, &size); });
  for (const auto& owned : inputs) {
    const Input* in = owned.get();
    const std::string cell = in->format + "/" + in->size->name;
    Register("decode/" + cell, [in](benchmark::State& s) { Decode(s, in); });
    if (in->stbReads) Register("stb/" + cell, [in](benchmark::State& s) { Stb(s, in); });
    Register("sdl/" + cell, [in](benchmark::State& s) { Sdl(s, in); });
#ifdef TK_BENCH_GDK_PIXBUF
    Register("gdk-pixbuf/" + cell, [in](benchmark::State& s) { Pixbuf(s, in); });
#endif
#ifdef TK_BENCH_MAGICK
    Register("imagemagick/" + cell, [in](benchmark::State& s) { Magick(s, in); });
#endif
  }
  const int status = RunInRounds(argc, argv);
#ifdef TK_BENCH_MAGICK
  MagickCoreTerminus();
#endif
  return status;
}
