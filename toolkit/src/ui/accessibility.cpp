// The one function the texts for screen readers pass through: the arguments put in their places.
#include <tk/accessibility.h>

#include <vector>

std::string Spoken(const char* text, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  for (const char* p = text; *p; ++p) {
    // "{N}" with N from 1 to the number of arguments; anything else stays as written.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      const std::size_t n = static_cast<std::size_t>(p[1] - '1');
      if (n < values.size()) {
        out += values[n];
        p += 2;
        continue;
      }
    }
    out += *p;
  }
  return out;
}
