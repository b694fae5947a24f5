#pragma once

// What the tolerance chart and the yield histogram draw, as plain data: numbers as doubles
// for positions (worked from the exact values), verdicts decided exactly, and the texts to
// show as the table writes them. A text left empty is written from its number.

#include <string>
#include <vector>

namespace brelune {
struct YieldResult;
}

namespace brelune::ui::pictures {

// One answer's band under its parts' tolerance.
struct ToleranceRow {
  std::string label;  // the answer as the table writes it: "10k + (22k // 47k)"
  double nominal = 0;
  double lowest = 0;
  double highest = 0;
  bool within = false;  // the whole band within the wanted tolerance, decided exactly
  std::string nominal_text;
  std::string lowest_text;
  std::string highest_text;
};

struct ToleranceChartData {
  double wanted = 0;
  double band_low = 0;  // wanted -/+ the tolerance
  double band_high = 0;
  std::string wanted_text;
  std::string tolerance_text;  // "1 %"
  std::string band_low_text;
  std::string band_high_text;
  std::vector<ToleranceRow> rows;
  int selected = -1;  // the row drawn highlighted, if any
  char separator = '.';
};

struct YieldHistogramData {
  std::vector<int> bins;  // draws per bin, equal widths over [lowest, highest]
  double lowest = 0;      // the exact worst case
  double highest = 0;
  double nominal = 0;
  double wanted = 0;
  double band_low = 0;
  double band_high = 0;
  int draws = 0;
  int inside = 0;  // draws within the band
  std::string lowest_text;
  std::string highest_text;
  std::string wanted_text;
  std::string tolerance_text;  // "1 %"
  std::string band_low_text;
  std::string band_high_text;
  std::string spread_text;  // "loi uniforme", "loi normale, σ = tolérance / 3"
  char separator = '.';
};

// The histogram's numbers from a run of the yield; the texts left to write from them.
YieldHistogramData HistogramDataOf(const YieldResult& result);

// A value as the pictures write it when given no text: engineering notation ("4.7k").
std::string ValueText(double value, char separator);
// "20 000": groups of three digits apart by a narrow no-break space, as French writes them.
std::string CountText(long long count);
// The share within the band in percent to one decimal, never rounded up to 100 nor down to
// 0 unless it is: "97,3 %", "< 0,1 %", "100 %".
std::string ShareText(int inside, int draws, char separator);

}  // namespace brelune::ui::pictures
