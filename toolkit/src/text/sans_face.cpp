// Finding the usual sans face by its path: starting fontconfig's full configuration reads every
// installed font's cache and configuration file, which costs more at start than the rest of a window.
#include "text/sans_face.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

namespace tk {

std::optional<FontFile> KnownSansFace(const FontSpec& wanted) {
  // Families that stand for the sans face the programs are drawn with. A system whose fontconfig prefers
  // another sans face still draws these with DejaVu Sans, as the programs' pictures show them.
  constexpr std::array<std::string_view, 4> kSansNames = {"", "MS Sans Serif", "sans-serif", "DejaVu Sans"};
  bool sans = false;
  for (const std::string_view name : kSansNames) sans = sans || wanted.name == name;
  if (!sans) return std::nullopt;
  const char* path = wanted.bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                 : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FontFile{path, 0, false};
}

}  // namespace tk
