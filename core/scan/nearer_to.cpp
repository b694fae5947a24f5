#include "core/scan/nearer_to.h"

namespace brelune {
namespace {

// x - v as hi + lo exactly (Knuth's two-sum), hi being x - v rounded to nearest: the pair
// is unique for each exact difference, so pairs compare as the differences do.
struct Exact {
  long double hi = 0;
  long double lo = 0;
};

Exact Difference(long double x, long double v) {
  const long double w = -v;
  const long double hi = x + w;
  const long double wv = hi - x;
  const long double lo = (x - (hi - wv)) + (w - wv);
  return {hi, lo};
}

}  // namespace

bool NearerTo(long double v, long double x, long double y) {
  Exact dx = Difference(x, v);
  Exact dy = Difference(y, v);
  if (dx.hi < 0 || (dx.hi == 0 && dx.lo < 0)) dx = {-dx.hi, -dx.lo};
  if (dy.hi < 0 || (dy.hi == 0 && dy.lo < 0)) dy = {-dy.hi, -dy.lo};
  return dx.hi < dy.hi || (dx.hi == dy.hi && dx.lo < dy.lo);
}

}  // namespace brelune
