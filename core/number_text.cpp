#include "core/number_text.h"
#include "core/error.h"
namespace brelune {
char DecimalSeparatorFrom(std::string_view s) { return s.size() == 1 ? s[0] : '.'; }
std::int32_t ReadInteger(std::string_view) { throw Error("not implemented"); }
long double ReadNumber(std::string_view, char) { throw Error("not implemented"); }
std::string WriteGeneral(long double, int, char) { throw Error("not implemented"); }
std::string WriteInteger(std::int64_t v) { return std::to_string(v); }
double RoundTwoDecimals(long double) { throw Error("not implemented"); }
std::string WriteExact(long double) { throw Error("not implemented"); }
}  // namespace brelune
