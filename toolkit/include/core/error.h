// The toolkit's exceptions: each carries a message that names the cause (and the file, where there is one).
#pragma once
#include <stdexcept>
#include <string>

namespace tk {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened or read.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// A file was read but does not hold a picture we can show.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a checked array's bounds.
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// Drawing resources could not be had (an absurd bitmap size, no memory).
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace tk
