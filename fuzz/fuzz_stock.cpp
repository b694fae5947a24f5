// Stock files on arbitrary bytes: a stock ascending, each value once, positive, with no
// count of 0, or the message of the first bad line, short and without raw control bytes;
// and a small network search on what was read never uses more of a value than its count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/answers/network.h"
#include "core/answers/parts.h"
#include "core/catalog/stock.h"
#include "core/numbers/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brelune;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const char separator = size % 2 ? ',' : '.';
  std::istringstream in(bytes);
  Stock stock;
  try {
    stock = ReadStock(in, "f.txt", separator);
  } catch (const Error& e) {
    const std::string message = e.what();
    if (message.rfind("Fichier de stock f.txt, ligne ", 0) != 0) std::abort();
    // A line's bytes show escaped, and the line is short: the message is whole and small.
    for (const char c : message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (message.size() > 4 * kMaxStockLineLength + 200) std::abort();
    return 0;
  }
  for (std::size_t i = 0; i < stock.size(); ++i) {
    if (stock[i].value.Sign() <= 0 || stock[i].count == std::uint64_t{0}) std::abort();
    if (i > 0 && !(stock[i - 1].value < stock[i].value)) std::abort();
  }
  // Small enough that every input stays within milliseconds.
  NetworkSweepRequest request;
  request.parts = StockPartsBetween(stock, ValueRange{ExactDecimal(false, ExactNatural(1), -30),
                                                     ExactDecimal(false, ExactNatural(1), 30)});
  if (request.parts.empty() || request.parts.size() > 12) return 0;
  request.wanted = request.parts.values[request.parts.size() / 2];
  request.max_parts = 1 + static_cast<int>(size % 4);
  request.count = 20;
  for (const Network& network : SearchNetworks(request)) {
    const int parts = NetworkShapes()[network.shape].parts;
    for (int i = 0; i < parts; ++i) {
      const auto uses =
          std::count(network.parts.begin(), network.parts.begin() + parts, network.parts[i]);
      if (static_cast<std::uint32_t>(uses) > request.parts.held[network.parts[i]]) std::abort();
    }
  }
  return 0;
}
