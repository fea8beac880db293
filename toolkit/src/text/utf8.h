// UTF-8 decoding that never fails: bad bytes become U+FFFD, so any file name can be shown.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tk {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. A malformed sequence
// (stray continuation byte, overlong form, surrogate, value past U+10FFFF, truncated sequence)
// yields one U+FFFD for its longest valid-looking prefix, as Unicode recommends, so the bytes
// after it are read afresh.
char32_t NextCodepoint(std::string_view utf8, std::size_t& pos);

std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace tk
