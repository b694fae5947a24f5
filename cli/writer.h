#pragma once

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace brelune::cli {

// Text handed to the stream in large pieces: a stream call per cell costs more than the cell.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) { text_.reserve(kPiece); }
  Writer& operator<<(std::string_view text) {
    Room(text.size());
    text_ += text;
    return *this;
  }
  Writer& operator<<(char c) {
    Room(1);
    text_ += c;
    return *this;
  }
  Writer& operator<<(std::size_t value) {
    char digits[24];
    return *this << std::string_view(digits,
                                     std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void Spaces(std::size_t count) {
    Room(count);
    text_.append(count, ' ');
  }
  // Text with JSON's quotes and escapes.
  void Json(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    Room(6 * text.size() + 2);  // every character escaped at worst
    text_ += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        text_ += "\\u00";
        text_ += kHex[(c >> 4) & 0xF];
        text_ += kHex[c & 0xF];
      } else {
        text_ += c;
      }
    }
    text_ += '"';
  }
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  // Hands what is gathered to the stream first when `count` more bytes would not fit.
  void Room(std::size_t count) {
    if (text_.size() + count > kPiece) Flush();
  }

  static constexpr std::size_t kPiece = std::size_t{1} << 14;
  std::ostream& out_;
  std::string text_;
};

}  // namespace brelune::cli
