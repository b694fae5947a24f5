// --format csv read back by a small reader of its own (RFC 4180: commas, quoted fields with
// doubled quotes, CR LF), against the same command's tsv: the same texts, each value and
// deviation followed by a number that agrees with it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "cli_process.h"

namespace brelune::testing_cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The records of an RFC 4180 text; `ok` false on a stray quote or a bare LF.
Rows ReadCsv(const std::string& text, bool& ok) {
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, in_quotes = false;
  ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_quotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        in_quotes = false;
      }
    } else if (c == '"') {
      if (!field.empty() || quoted) ok = false;
      in_quotes = quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      quoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      quoted = false;
      ++i;
    } else if (c == '\n' || c == '\r') {
      ok = false;
    } else {
      field += c;
    }
  }
  if (in_quotes || !field.empty() || !row.empty()) ok = false;  // every record ends by CR LF
  return rows;
}

Rows ReadTsv(const std::string& text) {
  Rows rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    std::vector<std::string> row;
    for (std::size_t s = 0;;) {
      const auto tab = line.find('\t', s);
      row.push_back(line.substr(s, tab - s));
      if (tab == std::string::npos) break;
      s = tab + 1;
    }
    rows.push_back(row);
    start = end + 1;
  }
  return rows;
}

// An engineer's text as the formats write it ("4.7k", "3,3", "330n", "1µ") as a number.
long double TextValue(std::string text, long double& step) {
  long double scale = 1;
  static const std::pair<const char*, int> kPrefixes[] = {{"p", -12}, {"n", -9}, {"\u00B5", -6},
                                                          {"m", -3},  {"k", 3},  {"M", 6}};
  for (const auto& [letter, power] : kPrefixes) {
    const std::string l = letter;
    if (text.size() > l.size() && text.compare(text.size() - l.size(), l.size(), l) == 0) {
      text.resize(text.size() - l.size());
      scale = std::pow(10.0L, power);
    }
  }
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  // The last digit shown under the prefix: two decimals at most for the windows' texts, up
  // to nine significant digits for the ranked answers'.
  const auto point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  step = scale * std::pow(10.0L, -decimals);
  return std::strtold(text.c_str(), nullptr) * scale;
}

bool IsNumber(const std::string& text) {
  static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?(e-?[1-9][0-9]*)?)");
  return std::regex_match(text, number);
}

const std::string kStock = kFixtures + "/../cli/golden/tiroir.txt";

// Every command and kind of row --format tsv writes.
const std::vector<std::vector<std::string>> kCommands = {
    {"search", "10k", "--operation", "parallel", "--a", "E12.lst", "--b", "E12.lst", "--tolerance",
     "5"},
    {"search", "1m", "--a", "E12.lst", "--a-units", "k:M", "--b", "E6.lst", "--b-units", "p:u",
     "--deviation", "--sort", "a"},
    {"search", "10k", "--operation", "parallel", "--a", "E12.lst", "--b", "E12.lst", "--closest",
     "10", "--distinct"},
    {"search", "0.275", "--operation", "ratio", "--range", "1:10M", "--closest", "4",
     "--one-per-decade", "--part-tolerance", "1"},
    {"search", "10k", "--operation", "sum", "--stock", kStock},
    {"--separator", ",", "nearest", "4,65k", "--series", "E24.lst", "--units", "1:k"},
    {"nearest", "0", "--series", "E12.lst"},
    {"divider", "3.3", "--vin", "12", "--closest", "5"},
    {"--separator", ",", "feedback", "3,3", "--vref", "0,8", "--series", "E96", "--closest", "3",
     "--part-tolerance", "1", "--vref-tolerance", "0,5"},
    {"network", "3.14159k", "--series", "E96", "--range", "1:1M", "--closest", "5"},
    {"network", "150n", "--capacitors", "--series", "E6", "--range", "1n:1u", "--parts", "2",
     "--part-tolerance", "5"},
    {"rc", "1k", "--closest", "3", "--part-tolerance", "5", "--exclude", "160"},
    {"lc", "10.7M", "--closest", "2"},
    {"astable", "1k", "--duty", "50:60", "--closest", "3"},
    {"led", "--supply", "12", "--vf", "2.1", "--current", "15m"},
};

TEST(Csv, ReadsBackAsTheTsvWithEachValueAlsoANumber) {
  const std::string kSuffix = " (nombre)";
  for (std::vector<std::string> args : kCommands) {
    const std::string what = testing::PrintToString(args);
    args.push_back("--format");
    args.push_back("tsv");
    const CliRun tsv_run = RunCli(args);
    args.back() = "csv";
    const CliRun csv_run = RunCli(args);
    ASSERT_EQ(tsv_run.status, 0) << what << tsv_run.err;
    ASSERT_EQ(csv_run.status, 0) << what << csv_run.err;
    ASSERT_EQ(csv_run.out.rfind("\xEF\xBB\xBF", 0), 0u) << what;
    bool ok = false;
    const Rows csv = ReadCsv(csv_run.out.substr(3), ok);
    EXPECT_TRUE(ok) << what;
    const Rows tsv = ReadTsv(tsv_run.out);
    ASSERT_EQ(csv.size(), tsv.size()) << what;
    // The header: the tsv's, each number column after its own.
    std::vector<bool> numbers;
    for (std::size_t c = 0; c < csv[0].size(); ++c) {
      const std::string& h = csv[0][c];
      numbers.push_back(h.size() > kSuffix.size() &&
                        h.compare(h.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
      if (numbers.back()) {
        ASSERT_GT(c, 0u) << what;
        EXPECT_EQ(csv[0][c - 1] + kSuffix, h) << what;
      }
    }
    for (std::size_t r = 0; r < csv.size(); ++r) {
      ASSERT_EQ(csv[r].size(), numbers.size()) << what << " row " << r;
      std::vector<std::string> texts;
      for (std::size_t c = 0; c < numbers.size(); ++c) {
        if (!numbers[c]) texts.push_back(csv[r][c]);
      }
      EXPECT_EQ(texts, tsv[r]) << what << " row " << r;
      if (r == 0) continue;
      for (std::size_t c = 1; c < numbers.size(); ++c) {
        if (!numbers[c]) continue;
        const std::string& text = csv[r][c - 1];
        const std::string& number = csv[r][c];
        if (text == "-") {
          EXPECT_EQ(number, "") << what;
          continue;
        }
        ASSERT_TRUE(IsNumber(number)) << what << " '" << number << "'";
        const long double value = std::strtold(number.c_str(), nullptr);
        if (text.back() == '%') {
          // A deviation: the same percentage, its sign kept, "+" and "%" left out.
          std::string plain;
          for (const char ch : text) {
            if (ch != '+' && ch != '%') plain += ch == ',' ? '.' : ch == 'E' ? 'e' : ch;
          }
          EXPECT_EQ(number, plain) << what;
        } else {
          long double step = 0;
          const long double shown = TextValue(text, step);
          EXPECT_LE(std::fabs(value - shown), step / 2 * 1.0001L + std::fabs(shown) * 1e-14L)
              << what << " " << text << " " << number;
        }
      }
    }
  }
}

// Numbers a user can check: a decimal to its last digit, a fraction to 15 digits, fields
// with the separator quoted, nothing on standard output when no row is found.
TEST(Csv, WorkedExamples) {
  const auto csv = [](std::vector<std::string> args) {
    args.push_back("--format");
    args.push_back("csv");
    return RunCli(args);
  };
  EXPECT_EQ(csv({"divider", "3.3", "--vin", "12", "--closest", "1"}).out,
            "\xEF\xBB\xBFVout,Vout (nombre),R1,R1 (nombre),R2,R2 (nombre),\u00C9cart,"
            "\u00C9cart (nombre),R1+R2,R1+R2 (nombre)\r\n"
            "3.299,3.29909365558912,2.4k,2400,910,910,-0.03%,-0.03,3.31k,3310\r\n");
  EXPECT_EQ(
      csv({"--separator", ",", "search", "7,5", "--a", "E96.lst", "--a-units", "1", "--a-values",
           "1,58", "--b", "E96.lst", "--b-units", "1", "--b-values", "4,75", "--deviation"})
          .out,
      "\xEF\xBB\xBF-Resultat-,-Resultat- (nombre),Val A,Val A (nombre),Val B,"
      "Val B (nombre),\u00C9cart,\u00C9cart (nombre)\r\n"
      "\"7,51\",7.505,\"1,58\",1.58,\"4,75\",4.75,\"+0,07%\",0.07\r\n");
  EXPECT_EQ(csv({"nearest", "1p", "--series", "E12.lst", "--units", "p"}).out,
            "\xEF\xBB\xBFValeur,Valeur (nombre),\u00C9cart,\u00C9cart (nombre)\r\n"
            "1p,1e-12,0.00%,0.00\r\n");
  const CliRun none = csv({"divider", "3.3", "--vin", "12", "--tolerance", "0", "--series", "E3"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
}

}  // namespace
}  // namespace brelune::testing_cli
