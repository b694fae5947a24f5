/*
 * Turns text into 32-bit integers and 64-bit integers into text. The reader skips leading spaces,
 * picks hexadecimal or decimal from the next characters, then needs at least one digit of that
 * form and nothing else up to the end. A failure on either path throws the same error, which
 * carries the whole text.
 */
#include "core/text/integer_text.h"

#include "core/numbers/error.h"

namespace brelune {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUnsigned(std::string& out, std::uint64_t value) {
  // Twenty characters hold the largest value, 18446744073709551615; digits arrive lowest first and
  // are copied out backwards.
  char buffer[20];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += buffer[--n];
}

void AppendSigned(std::string& out, std::int64_t value) {
  if (value < 0) {
    out += '-';
    // Negating as unsigned stays defined for -9223372036854775808, which has no positive int64
    // counterpart.
    AppendUnsigned(out, static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value));
  } else {
    AppendUnsigned(out, static_cast<std::uint64_t>(value));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::int32_t ReadInteger(std::string_view text) {
  const auto fail = [text]() -> std::int32_t { throw Error(msg::NotAnInteger(text)); };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return fail();

  // Zero means decimal, as a prefix puts the start at 1 or later. Signs belong to the decimal form
  // only, so "-$10" fails at the "$".
  std::size_t hex_start = 0;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hex_start = i + 1;
  } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex_start = i + 2;
  }
  if (hex_start != 0) {
    if (hex_start == text.size()) return fail();
    std::uint64_t value = 0;
    for (std::size_t j = hex_start; j < text.size(); ++j) {
      const int digit = HexValue(text[j]);
      if (digit < 0) return fail();
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return fail();
    }
    // The bit pattern is kept, so "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return fail();
  // The negative side reaches one further: "-2147483648" reads, "2147483648" fails. Testing after
  // each digit also keeps the 64-bit sum from overflowing.
  const std::uint64_t limit = negative ? std::uint64_t{2147483648u} : std::uint64_t{2147483647u};
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return fail();
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > limit) return fail();
  }
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

std::string WriteInteger(std::int64_t value) {
  std::string out;
  AppendSigned(out, value);
  return out;
}

}  // namespace brelune
