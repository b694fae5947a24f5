/*
 * Writes rows of text as CSV and derives the plain number that stands beside each formatted value.
 * Exact texts are taken apart into digits and a power of ten, fractions are divided and rounded in
 * big integers, and both are written back by the same function, so no binary floating point takes
 * part. WriteCsvHeader and WriteCsvRow walk the same columns and must skip and double them alike,
 * or numbers end up under the wrong header. CsvRows does the quoting, commas and row ends.
 */
#include "cli/csv_output.h"

#include <cstdint>
#include <string>

#include "core/numbers/exact_natural.h"
#include "core/scan/ordering.h"
#include "core/text/exact_text.h"

namespace brelune::cli {
namespace {

constexpr int kSignificantDigits = 15;

// A row's end, CR LF once written: on Windows standard output is in text mode, where the C
// runtime writes each LF as CR LF itself.
#ifdef _WIN32
constexpr std::string_view kRowEnd = "\n";
#else
constexpr std::string_view kRowEnd = "\r\n";
#endif

// The sign is held apart, and an empty digits string is the one form of zero that Written
// recognises.
struct Digits {
  bool negative = false;
  std::string digits;         // no leading zero; empty for 0
  std::int64_t exponent = 0;  // the value is digits x 10^exponent
};

// A run of digits as an integer.
ExactNatural Natural(std::string_view digits) {
  ExactNatural n;
  // Each step multiplies by ten and adds the next digit: "407" goes through 4 and 40 to 407.
  // Characters are not checked here, so the text has to pass AllDigits first.
  for (const char c : digits) n.MultiplyAdd(10, static_cast<std::uint64_t>(c - '0'));
  return n;
}

bool AllDigits(std::string_view text) {
  // An empty run is refused, which is what rejects "5." and "1e" in ReadDecimal.
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "-12.5e-3" as its digits and power of ten; nothing readable when it is no decimal.
bool ReadDecimal(std::string_view text, Digits& out) {
  // Clears what an earlier call left. After a false return the fields may be half filled and must
  // not be used.
  out = Digits{};
  if (!text.empty() && text[0] == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    const bool down = !power.empty() && power[0] == '-';
    if (down) power.remove_prefix(1);
    // Nine digits at most keep std::stoll from overflowing and leave ample room in 64 bits for the
    // exponent sums that follow.
    if (!AllDigits(power) || power.size() > 9) return false;
    out.exponent = std::stoll(std::string(power)) * (down ? -1 : 1);
    text = text.substr(0, e);
  }
  const auto point = text.find('.');
  std::string digits(text.substr(0, point));
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (!AllDigits(fraction)) return false;
    digits += fraction;
    // The point is dropped by joining both parts and lowering the exponent once per fraction
    // digit: "-12.5e-3" becomes digits 125 with exponent -3 - 1 = -4.
    out.exponent -= static_cast<std::int64_t>(fraction.size());
  }
  if (!AllDigits(digits)) return false;
  const auto first = digits.find_first_not_of('0');
  // Leading zeros must go because Written places the point by counting digits: "0.001" becomes "1"
  // with exponent -3.
  out.digits = first == std::string::npos ? std::string() : digits.substr(first);
  return true;
}

// p / q rounded once to 15 significant digits, halves up (a fraction that is no decimal
// never lies on a half).
Digits Rounded(bool negative, const ExactNatural& p, const ExactNatural& q) {
  // Enough digits of the quotient to round from: 10^shift x p / q has at least 16.
  const auto length = [](const ExactNatural& n) {
    return static_cast<std::int64_t>(n.ToDecimal().size());
  };
  // Scales so that the integer quotient has 17 or 18 digits, whatever the sizes of p and q. For
  // 20000/3 the lengths are 5 and 1, so shift is 15 + 1 - 4 + 1 = 13 and the quotient is
  // 66666666666666666, 17 digits. A negative shift enlarges the denominator instead, since the
  // numerator is already long enough.
  const std::int64_t shift = kSignificantDigits + 1 - (length(p) - length(q)) + 1;
  ExactNatural numerator = p;
  ExactNatural denominator = q;
  if (shift > 0) numerator.MultiplyByPowerOfTen(static_cast<std::uint64_t>(shift));
  if (shift < 0) denominator.MultiplyByPowerOfTen(static_cast<std::uint64_t>(-shift));
  ExactNatural quotient, remainder;
  ExactNatural::DivMod(numerator, denominator, quotient, remainder);
  std::string digits = quotient.ToDecimal();
  Digits out{negative, "", -shift};
  // Accounts for the digits about to be cut. In the 20000/3 example, -13 + 17 - 15 = -11, and
  // 666666666666667 x 10^-11 is 6666.66666666667.
  out.exponent += static_cast<std::int64_t>(digits.size()) - kSignificantDigits;
  // The sixteenth digit settles the rounding alone: whatever follows a 5 keeps the value at or
  // above the half, so the remainder is not needed.
  const bool up = digits[kSignificantDigits] >= '5';
  digits.resize(kSignificantDigits);
  if (up) {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    // Only nines were left and all have turned to 0. The leading 1 makes sixteen digits with the
    // exponent unchanged, and Written strips the zeros.
    if (k == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[k - 1];
    }
  }
  out.digits = digits;
  return out;
}

// Plain from 0.0001 up to 10^15, scientific beyond, no trailing zeros.
std::string Written(Digits d) {
  // Returning before the sign is looked at makes "-0" come out as "0".
  if (d.digits.empty()) return "0";
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  const auto count = static_cast<std::int64_t>(d.digits.size());
  // Tells where the point falls: digits 47 with exponent 2 give 4, so two zeros follow (4700);
  // with exponent -1 they give 1, so 4.7; with exponent -7 they give -5, so 4.7e-6.
  const std::int64_t point = count + d.exponent;  // digits before the point
  std::string text = d.negative ? "-" : "";
  if (point > 15 || point < -3) {
    text += d.digits[0];
    if (count > 1) text.append(".").append(d.digits, 1);
    return text + "e" + std::to_string(point - 1);
  }
  if (point <= 0)
    return text + "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
  if (point >= count)
    return text + d.digits + std::string(static_cast<std::size_t>(point - count), '0');
  return text + d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
         d.digits.substr(static_cast<std::size_t>(point));
}

}  // namespace

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside is written twice, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvNumber(std::string_view exact) {
  const auto slash = exact.find('/');
  Digits d;
  if (slash == std::string_view::npos) {
    if (!ReadDecimal(exact, d)) return std::string();
    return Written(d);
  }
  const bool negative = !exact.empty() && exact[0] == '-';
  const std::string_view p = exact.substr(negative ? 1 : 0, slash - (negative ? 1 : 0));
  const std::string_view q = exact.substr(slash + 1);
  // A zero denominator is refused here, before it could reach the division.
  if (!AllDigits(p) || !AllDigits(q) || q.find_first_not_of('0') == std::string_view::npos) {
    return std::string();
  }
  // Rounded needs a nonzero numerator: a zero quotient would have no sixteenth digit to read.
  if (p.find_first_not_of('0') == std::string_view::npos) return "0";
  return Written(Rounded(negative, Natural(p), Natural(q)));
}

std::string CsvDeviation(std::string_view cell) {
  std::string number;
  for (const char c : cell) {
    if (c == '%' || c == '+') continue;
    if ((c >= '0' && c <= '9') || c == '-') {
      number += c;
    } else if (c == 'E') {
      number += 'e';
    } else {
      // Bytes other than digits, signs, "%" and "E" become a point, so this relies on the cell
      // holding nothing but a deviation with a one-byte separator.
      number += '.';  // the decimal separator, whichever
    }
  }
  return number == "-" ? std::string() : number;
}

// The mark goes out on construction, so one output takes one CsvRows, created before anything else
// is written to it.
CsvRows::CsvRows(std::ostream& out) : w_(out) { w_ << std::string_view("\xEF\xBB\xBF"); }

void CsvRows::Field(std::string_view text) {
  if (row_started_) w_ << ',';
  row_started_ = true;
  w_ << std::string_view(CsvField(text));
}

void CsvRows::EndRow() {
  w_ << kRowEnd;
  row_started_ = false;
}

void WriteCsvHeader(CsvRows& csv, std::span<const Column> columns) {
  for (const Column& column : columns) {
    if (column.json_only) continue;
    csv.Field(column.header);
    if (!column.number.empty()) csv.Field(std::string(column.header) += kCsvNumberHeader);
  }
  csv.EndRow();
}

void WriteCsvRow(CsvRows& csv, std::span<const Column> columns,
                 const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    // A JSON-only column is not written but still has its cell, so cells must hold one text per
    // column, these included.
    if (column.json_only) continue;
    csv.Field(cells[c]);
    if (column.number == kFromDeviation) {
      csv.Field(CsvDeviation(cells[c]));
    } else if (!column.number.empty()) {
      std::string number;
      for (std::size_t e = 0; e < columns.size(); ++e) {
        // The number comes from the cell of the column whose json name matches. With no match the
        // field stays empty but is still written, which keeps the row aligned with the header.
        if (columns[e].json == column.number) number = CsvNumber(cells[e]);
      }
      csv.Field(number);
    }
  }
  csv.EndRow();
}

void WriteMatchesCsv(std::ostream& out, std::span<const Match> matches, Operation operation,
                     std::span<const std::string> captions, char separator) {
  // The three JSON-only columns at the end hold the exact texts that the first three point to by
  // name. Each row must add six cells in this order: the shown texts, then the exact value, A and
  // B.
  const Column columns[] = {{captions[0], "value", false, "value_exact"},
                            {captions[1], "a", false, "a_exact"},
                            {captions[2], "b", false, "b_exact"},
                            {"", "value_exact", true},
                            {"", "a_exact", true},
                            {"", "b_exact", true}};
  ColumnRows csv(out, Format::Csv, columns, matches.size());
  ResultRowTexts texts(separator);
  for (const Match& match : matches) {
    for (const std::string& text : texts.Row(match)) csv.Add(text);
    const ExactMatch exact = ExactOf(match, operation);
    csv.Add(WriteExactValue(exact.value));
    for (const ExactDecimal& part : exact.parts) csv.Add(WriteExactValue(part));
  }
  csv.Finish();
}

}  // namespace brelune::cli
