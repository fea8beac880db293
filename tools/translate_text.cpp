// Prints one of the toolkit's texts in the user's language, chosen from the environment as the
// programs choose it, with its {1}, {2}... arguments in place: scripts/run.sh speaks through it.
// Usage: translate_text DOMAIN TEXT [ARGUMENT...]
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/translation.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: translate_text DOMAIN TEXT [ARGUMENT...]\n");
    return 2;
  }
  tk::SelectMessages(argv[1]);
  // Format takes its arguments as a list: up to nine, as many as a text of ours has.
  std::string_view a[9];
  const int n = std::min(argc - 3, 9);
  for (int i = 0; i < n; ++i) a[i] = argv[3 + i];
  const std::string text =
      tk::Format(tk::Tr(argv[2]), {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
  std::printf("%s\n", text.c_str());
  return 0;
}
