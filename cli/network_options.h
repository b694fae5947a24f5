#pragma once

#include <string>

// The values of the network command's options, read as they are parsed (UsageError when wrong).
namespace brelune::cli {

// 2, 3 or 4.
int ParseNetworkParts(const std::string& text);
// A comma list of series, parallel and mixed, as bits of ShapeFamily.
unsigned ParseShapeFamilies(const std::string& text);

}  // namespace brelune::cli
