#pragma once

namespace brelune {

// Whether |x - v| < |y - v|, decided exactly (no rounding of the differences).
bool NearerTo(long double v, long double x, long double y);

}  // namespace brelune
