// FreeType faces: sizing as Windows does, and rendering with the monochrome hinter and rasteriser.
#include "text/freetype_face.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error.h"

namespace tk {
namespace {

// Heights past this are refused as sizes, so that an absurd request cannot make huge glyph bitmaps.
constexpr int kMaxPixelSize = 512;
constexpr int kDefaultCharacterHeight = 11;

std::string Reason(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s ? s : "FreeType error " + std::to_string(e);
}

std::shared_ptr<FT_LibraryRec_> SharedLibrary() {
  // Each face holds a reference, so the library goes only after the last cached font does.
  static const std::shared_ptr<FT_LibraryRec_> library = [] {
    FT_Library lib = nullptr;
    if (const FT_Error e = FT_Init_FreeType(&lib))
      throw Exception("Cannot start the font renderer: " + Reason(e));
    return std::shared_ptr<FT_LibraryRec_>(lib, [](FT_Library l) { FT_Done_FreeType(l); });
  }();
  return library;
}

// The face's extent above and below the baseline in font units. Windows sizes fonts by the OS/2
// "win" extents, so those come first; the hhea values stand in when a face has no OS/2 table.
std::pair<double, double> DesignExtent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

}  // namespace

FreeTypeFace::FreeTypeFace(const FontFile& file, int height)
    : library_(SharedLibrary()), embolden_(file.embolden) {
  FT_Face raw = nullptr;
  if (const FT_Error e = FT_New_Face(library_.get(), file.path.c_str(), file.index, &raw))
    throw Exception("Cannot open font \"" + file.path + "\": " + Reason(e));
  face_.reset(raw);
  FT_Select_Charmap(raw, FT_ENCODING_UNICODE);

  if (height == 0) height = -kDefaultCharacterHeight;
  if (FT_IS_SCALABLE(raw)) {
    const auto [up, down] = DesignExtent(raw);
    const double units = raw->units_per_EM > 0 ? raw->units_per_EM : 1000.0;
    const double cell = up + down > 0 ? up + down : units;
    // A negative height is the em (character height); a positive one the whole cell.
    const double em = height < 0 ? -static_cast<double>(height) : height * units / cell;
    pixelSize_ = std::clamp(static_cast<int>(std::lround(em)), 1, kMaxPixelSize);
    if (const FT_Error e = FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(pixelSize_)))
      throw Exception("Cannot size font \"" + file.path + "\": " + Reason(e));
    const double scale = pixelSize_ / units;
    // The ascent is rounded up so accented capitals stay inside the cell: at 11 pixels DejaVu Sans
    // gives 10.2 above the baseline and its accents reach the 11th row.
    metrics_.ascent = static_cast<int>(std::ceil(up * scale - 1e-6));
    metrics_.lineHeight = height > 0 ? height : static_cast<int>(std::lround(cell * scale));
    metrics_.lineHeight = std::max(metrics_.lineHeight, metrics_.ascent + 1);
  } else {
    if (raw->num_fixed_sizes <= 0) throw Exception("Font \"" + file.path + "\" has no sizes");
    // A bitmap-only face: take the strike nearest the wanted character height.
    const int want = std::abs(height);
    int best = 0;
    for (int i = 1; i < raw->num_fixed_sizes; ++i) {
      if (std::abs(raw->available_sizes[i].height - want) <
          std::abs(raw->available_sizes[best].height - want))
        best = i;
    }
    if (const FT_Error e = FT_Select_Size(raw, best))
      throw Exception("Cannot size font \"" + file.path + "\": " + Reason(e));
    pixelSize_ = raw->available_sizes[best].height;
    metrics_.ascent = static_cast<int>(raw->size->metrics.ascender >> 6);
    metrics_.lineHeight =
        std::max(static_cast<int>((raw->size->metrics.ascender - raw->size->metrics.descender) >> 6),
                 metrics_.ascent + 1);
  }
}

FreeTypeFace::~FreeTypeFace() = default;

bool FreeTypeFace::has(char32_t cp) const { return FT_Get_Char_Index(face_.get(), cp) != 0; }

Glyph FreeTypeFace::render(char32_t cp) const {
  FT_Face face = face_.get();
  Glyph g;
  // Index 0 is the missing-glyph box.
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  // The monochrome target hints for whole pixels, which is what keeps small text crisp without grey.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (embolden_) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;

  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.ink.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
  const std::size_t stride = static_cast<std::size_t>(std::abs(bitmap.pitch));
  for (int y = 0; y < g.rows; ++y) {
    // A negative pitch stores the rows bottom-up.
    const unsigned char* src =
        bitmap.buffer + stride * static_cast<std::size_t>(bitmap.pitch < 0 ? g.rows - 1 - y : y);
    for (int x = 0; x < g.width; ++x) {
      const bool on =
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (src[x >> 3] & (0x80 >> (x & 7))) != 0 : src[x] >= 128;
      g.ink[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
    }
  }
  return g;
}

}  // namespace tk
