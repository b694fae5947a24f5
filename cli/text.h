#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

// Text as the command line shows it: UTF-8 decoding, terminal-safe escapes, quoting.
namespace brelune::cli {

// The length of the well-formed UTF-8 sequence starting at byte `i` (1 to 4), or 0 when the
// bytes there start none (a stray continuation byte, an overlong form, a surrogate, a cut).
std::size_t Utf8Length(std::string_view text, std::size_t i);

// Terminal columns taken by the text: one per character, one per byte of no character.
std::size_t Columns(std::string_view text);

// The last character of the text, or its last byte when that ends no well-formed one.
std::string LastCharacter(std::string_view text);

// Text fit for a terminal: invalid UTF-8 bytes and control characters (C0, DEL, C1) become
// \xHH, everything else is kept. Used for every text the user typed or a folder or file held.
std::string Printable(std::string_view text);

// The text between single quotes, as messages cite what was given.
std::string Quoted(std::string_view text);

// "a, b ou c": the words of a list as a message names them.
template <typename Words>
std::string JoinedWithOu(const Words& words) {
  std::string text;
  std::size_t n = 0;
  const std::size_t count = std::size(words);
  for (const auto& word : words) {
    if (n > 0) text += n + 1 == count ? " ou " : ", ";
    text += word;
    ++n;
  }
  return text;
}

}  // namespace brelune::cli
