// Where a face lives: a font file and the face's index inside it.
#pragma once
#include <string>

namespace tk {

struct FontFile {
  std::string path;
  int index = 0;
  // fontconfig asks for synthetic bold when the request was bold and the family has no bold face.
  bool embolden = false;
};

}  // namespace tk
