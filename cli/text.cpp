/*
 * Measures, cuts and escapes UTF-8 text for a terminal. Utf8Length alone judges whether bytes form
 * a character; Columns, LastCharacter and Printable build on its answer and take a 0 as one lone
 * byte, so malformed text still gets through them.
 */
#include "cli/text.h"

#include <algorithm>

namespace brelune::cli {

std::size_t Utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The bounds test comes first, so a sequence cut by the end of the text gives 0; `i` itself must
  // lie within the text.
  auto continuation = [&](std::size_t k, unsigned char low, unsigned char high) {
    return k < text.size() && byte(k) >= low && byte(k) <= high;
  };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After E0 a lower second byte would be overlong (below U+0800); after ED a higher one would
    // be a surrogate.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 90 starts at U+10000, and F4 8F ends at U+10FFFF, the last code point.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) &&
                   continuation(i + 3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

std::size_t Columns(std::string_view text) {
  // Most cells are plain ASCII: a byte each.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return text.size();
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size(); ++columns) {
    const std::size_t length = Utf8Length(text, i);
    // A 0 must still advance, or the loop would never end.
    i += length == 0 ? 1 : length;
  }
  return columns;
}

std::string LastCharacter(std::string_view text) {
  if (text.empty()) return {};
  // A character is at most four bytes: try the longest ending first.
  for (std::size_t length = std::min<std::size_t>(4, text.size()); length > 1; --length) {
    // The lengths must match: for "aé" (61 C3 A9), three bytes back decodes as 1, two back as 2.
    if (Utf8Length(text, text.size() - length) == length) {
      return std::string(text.substr(text.size() - length));
    }
  }
  return std::string(text.substr(text.size() - 1));
}

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&](std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text, i);
    const bool c0 = length == 1 && (lead < 0x20 || lead == 0x7F);
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c0) {
      escape(out, lead);
      ++i;
    } else if (c1) {
      // For C2 80 to C2 9F the second byte equals the code point, so C2 9B shows as \x9B.
      escape(out, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace brelune::cli
