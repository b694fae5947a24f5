#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// What a series folder's listing keeps and in which order, the same on every system.
namespace brelune::platform::listing {

// Upper case, as NTFS compares names: "_" then sorts after the letters.
inline char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EndsWithLst(const std::string& name) {
  constexpr std::string_view kSuffix = ".lst";
  if (name.size() < kSuffix.size()) return false;
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [](char s, char n) { return FoldAscii(s) == FoldAscii(n); });
}

inline bool FoldedLess(const std::string& x, const std::string& y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char a, char b) {
    return static_cast<unsigned char>(FoldAscii(a)) < static_cast<unsigned char>(FoldAscii(b));
  });
}

// Names in alphabetical order whatever their case ("a.lst" beside "A.lst"); ties fall back
// to the bytes so the order never depends on what the directory happens to return first.
inline bool ListingOrder(const std::string& x, const std::string& y) {
  if (FoldedLess(x, y)) return true;
  if (FoldedLess(y, x)) return false;
  return x < y;
}

}  // namespace brelune::platform::listing
