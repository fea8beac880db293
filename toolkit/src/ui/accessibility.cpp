// The one function the texts for screen readers pass through: translated, then the arguments put in
// their places.
#include <tk/accessibility.h>

#include <string_view>
#include <vector>

#include "core/translation.h"

std::string Spoken(const char* text, std::initializer_list<std::string> args) {
  return tk::Format(tk::Tr(text), std::vector<std::string_view>(args.begin(), args.end()));
}
