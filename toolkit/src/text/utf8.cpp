// UTF-8 decoding with U+FFFD for malformed input.
#include "text/utf8.h"

namespace tk {

char32_t NextCodepoint(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;

  int more = 0;
  char32_t cp = 0;
  // The second byte's range is narrower than 80..BF for some leads: that is what rules out
  // overlong forms, surrogates and values past U+10FFFF without decoding them first.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacementCharacter;
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= s.size() || byte(pos) < low || byte(pos) > high) return kReplacementCharacter;
    cp = (cp << 6) | (byte(pos++) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return cp;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out.push_back(NextCodepoint(utf8, pos));
  return out;
}

}  // namespace tk
