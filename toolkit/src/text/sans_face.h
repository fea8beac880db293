// The sans face every layout asks for, found at its installed path without asking fontconfig.
#pragma once
#include <optional>

#include "text/font.h"
#include "text/font_source.h"

namespace tk {

// DejaVu Sans (regular or bold) where fonts-dejavu-core installs it, for requests that resolve to the
// system's sans face anyway ("MS Sans Serif", "sans-serif", "DejaVu Sans", no name). Nothing for other
// families, or when the file is not there: those go through fontconfig's full configuration.
std::optional<FontFile> KnownSansFace(const FontSpec& wanted);

}  // namespace tk
