// The one local file a drop names, or the reason a form refuses the drop.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The local path of the one file in a drop: `dropped` holds the paths of the files dropped or, when
// `text`, the one text dropped, which counts as a file when it is a file: URI of this machine or an
// absolute path to a file that exists. Anything else (no file, several files, other text) throws
// tk::Exception with a message for the user.
std::string DroppedFile(const std::vector<std::string>& dropped, bool text);

// A file: URI's local path (percent escapes decoded), or "" when it is not one of this machine's.
std::string LocalPathOfUri(const std::string& uri);

}  // namespace tk
