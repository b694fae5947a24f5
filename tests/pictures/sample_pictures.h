/*
 * Builds the example schematics, tolerance chart, yield requests and histogram that the picture
 * programs paint, and supplies the palettes to paint them with. Values start as short texts that D
 * turns into exact decimals, and they become doubles only where a chart needs positions. For a
 * histogram, a request goes through the draws first and its caption texts are attached afterwards.
 * The functions keep no state, so each call works its data out afresh, and callers that time or
 * repeat something should hold on to the result.
 */
#pragma once

// Pictures of real answers, worked by the core's exact band and yield, for the paint tests
// and the gallery that renders them to PNG files for a look.

#include <QColor>
#include <QPalette>
#include <string>
#include <utility>
#include <vector>

#include "core/answers/network.h"
#include "core/catalog/engineering_value.h"
#include "core/circuits/band_picture.h"
#include "core/circuits/schematic.h"
#include "core/circuits/tolerance_band.h"
#include "core/circuits/yield.h"
#include "core/text/exact_text.h"
#include "tests/support/sample_yields.h"
#include "ui/common/look.h"
#include "ui/pictures/picture_data.h"

namespace brelune::ui::pictures::samples {

// The result is dereferenced without a test, so the text must be one that ReadEngineeringValue
// accepts, with a point as its decimal mark.
inline ExactDecimal D(const char* text) { return *ReadEngineeringValue(text, '.'); }

// Names follow position, counting from 1: {"2.2k", "1k"} gives R1 and R2, and the letter 'C' gives
// C1 and C2. The order of the values must therefore match the order of the letters in the pattern
// they are passed with.
inline std::vector<SchematicText> Parts(std::vector<std::string> values, char letter = 'R') {
  std::vector<SchematicText> texts;
  for (std::size_t i = 0; i < values.size(); ++i) {
    texts.push_back({std::string(1, letter) + std::to_string(i + 1), values[i]});
  }
  return texts;
}

// Every task once, and a network of each count of parts.
inline std::vector<std::pair<std::string, Schematic>> Schematics() {
  // The order matters as well as the content: callers pick entries by position, 3 for the divider,
  // 8 for the four-part network and the last for the parallel one. The first member of each pair
  // also becomes a file name in the gallery, so it must be unique and fit for a path.
  std::vector<std::pair<std::string, Schematic>> all;
  // Takes the schematic by value, so captions are added to a private copy that is then returned.
  const auto with = [](Schematic s, std::vector<std::string> captions) {
    AddCaptions(s, captions);
    return s;
  };
  all.emplace_back(
      "serie", with(NetworkSchematic("A + B", false, Parts({"2.2k", "1k"})), {"R1 + R2 = 3.2k"}));
  all.emplace_back("condensateurs",
                   with(NetworkSchematic("A + B", true, Parts({"100n", "100n"}, 'C')),
                        {"C1 et C2 en série : 50n"}));
  all.emplace_back("rc", with(TimeConstantSchematic({"R1", "10k"}, {"C1", "100n"}),
                              {"\u03C4 = R1 \u00D7 C1 = 1m"}));
  all.emplace_back("pont",
                   with(DividerSchematic({"R1", "68.1k"}, {"R2", "9.76k"}, {"24 V", "3 V", "Vref"}),
                        {"Vout = 24 V \u00D7 R2 / (R1 + R2) = 3.001 V"}));
  all.emplace_back("regulateur_fb",
                   with(RegulatorSchematic(RegulatorForm::Feedback, {"R1", "12.4k"},
                                           {"R2", "3.92k"}, {"Vin", "Vout", "0.8 V"}),
                        {"Vout = 0.8 V \u00D7 (1 + R1 / R2) = 3.331 V"}));
  all.emplace_back("regulateur_adj",
                   with(RegulatorSchematic(RegulatorForm::Adjust, {"R1", "240"}, {"R2", "720"},
                                           {"Vin", "Vout", "1.25 V"}),
                        {"Vout = 1.25 V \u00D7 (1 + R2 / R1) = 5 V"}));
  all.emplace_back("amplificateur", with(AmplifierSchematic({"R1", "22k"}, {"R2", "1k"}),
                                         {"Gain = 1 + R1 / R2 = 23"}));
  all.emplace_back("reseau3",
                   with(NetworkSchematic("A + (B // C)", false, Parts({"1k", "4.7k", "2.2k"})),
                        {"R\u00E9seau : 2.5k"}));
  all.emplace_back("reseau4", with(NetworkSchematic("A + (B // (C + D))", false,
                                                    Parts({"2.2k", "4.7k", "1.5k", "680"})),
                                   {"2.2k + (4.7k // (1.5k + 680)) = 3.689k"}));
  // Left without a caption, unlike the entries above, so that a bare schematic is painted too.
  all.emplace_back("reseau4_parallele", NetworkSchematic("A // B // (C + D)", false,
                                                         Parts({"10k", "22k", "4.7k", "3.3k"})));
  return all;
}

// The chart of ten parallel pairs for 10k within 1 %, their parts within 1 %.
inline ToleranceChartData Chart() {
  ToleranceChartData chart;
  const ExactDecimal wanted = D("10k"), tolerance = D("1"), parts = D("1");
  // 10k within 1 % gives a band from 9.9k to 10.1k.
  const WantedBand band = WantedBandOf(wanted, tolerance);
  chart.wanted = ToDouble(wanted);
  chart.band_low = ToDouble(band.low);
  chart.band_high = ToDouble(band.high);
  chart.wanted_text = "10k";
  chart.tolerance_text = "1\u00A0%";
  // The pairs cover different cases. 20k // 20k is 10k, and with both parts 1 % low or high it
  // runs from 9.9k to 10.1k, exactly on the band's edges. 18k // 22k is 9.9k, so its low end of
  // 9.801k leaves the band.
  const char* pairs[][2] = {{"18k", "22k"},    {"12k", "56k"},  {"10k", "820k"}, {"15k", "30k"},
                            {"20k", "20k"},    {"11k", "110k"}, {"13k", "43k"},  {"12k", "62k"},
                            {"10.2k", "510k"}, {"16k", "27k"}};
  for (const auto& pair : pairs) {
    const ExactDecimal a = D(pair[0]), b = D(pair[1]);
    // This result and the next are dereferenced untested, so a new pair must be one that the row
    // can work.
    const ExactRational nominal = *kProductOverSumRow.exact(a, b);
    const ToleranceBand exact = *PairBand(kProductOverSumRow, a, b, parts, parts);
    // The verdict is made from the exact band rather than from rounded doubles, which matters for
    // a pair that ends right on an edge.
    const BandPicture picture = PictureOfBand(nominal, exact, band);
    ToleranceRow row;
    row.label = std::string(pair[0]) + " // " + pair[1];
    row.nominal = picture.nominal;
    row.lowest = picture.lowest;
    row.highest = picture.highest;
    row.within = picture.within;
    // The texts are formatted from the exact rationals, so they carry no rounding from the doubles
    // used for drawing.
    row.nominal_text = FormatWithPrefixExact(nominal, '.');
    row.lowest_text = FormatWithPrefixExact(exact.lowest, '.');
    row.highest_text = FormatWithPrefixExact(exact.highest, '.');
    chart.rows.push_back(row);
  }
  chart.selected = 3;
  return chart;
}

// Forwards to the request kept with the test support code, so a change there also changes the
// benchmark, the gallery and the paint tests.
inline YieldRequest FourPartNetwork(YieldSpread spread) {
  return testing_support::FourPartNetworkYield(spread);
}

inline YieldRequest DividerYield(YieldSpread spread) {
  YieldRequest r;
  r.task = "pont";
  r.row = &kRatioRow;
  r.parts = {{D("68.1k"), D("1")}, {D("9.76k"), D("1")}};
  // The 24 is given a tolerance of 0, so only the two resistors vary from draw to draw. The wanted
  // 3 within 1 % makes a band from 2.97 to 3.03.
  r.scale = YieldPart{D("24"), D("0")};
  r.wanted = D("3");
  r.tolerance = D("1");
  r.spread = spread;
  return r;
}

inline YieldHistogramData Histogram(const YieldRequest& request, const char* tolerance,
                                    const char* wanted) {
  // The draws run on each call, which makes this the costly step here.
  YieldHistogramData data = HistogramDataOf(RunYield(request));
  // These two texts come from the caller and are not checked against the request, so they must
  // state the same tolerance and wanted value.
  data.tolerance_text = std::string(tolerance) + "\u00A0%";
  data.wanted_text = wanted;
  data.spread_text = request.spread == YieldSpread::Uniform ? "loi uniforme"
                                                            : "loi normale, \u03C3 = tolérance / 3";
  return data;
}

// The program's own dark palette (BRELUNE_PALETTE=sombre).
inline QPalette DarkPalette() { return look::DarkPalette(); }

// Fixed colours keep the pictures independent of the desktop's theme. Each call sets the role for
// the active, inactive and disabled groups alike, and roles not named here keep QPalette's
// defaults.
inline QPalette LightPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
  p.setColor(QPalette::WindowText, QColor(0x1A, 0x1A, 0x1A));
  p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
  p.setColor(QPalette::Text, QColor(0x1A, 0x1A, 0x1A));
  p.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
  p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
  return p;
}

}  // namespace brelune::ui::pictures::samples
