#include "platform/platform.h"

namespace brelune::platform {
namespace {

// Bits 8 and 9 of the x87 control word: 00 single, 10 double, 11 extended (64-bit mantissa).
constexpr unsigned short kPrecisionMask = 0x0300;
constexpr unsigned short kExtended = 0x0300;

unsigned short ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace

void UseExtendedPrecision() {
  const unsigned short word = ControlWord();
  if ((word & kPrecisionMask) == kExtended) return;
  const unsigned short extended = static_cast<unsigned short>((word & ~kPrecisionMask) | kExtended);
  __asm__ volatile("fldcw %0" : : "m"(extended));
}

bool ExtendedPrecisionActive() { return (ControlWord() & kPrecisionMask) == kExtended; }

}  // namespace brelune::platform
