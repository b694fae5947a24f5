#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace brelune {

// The one fault type of the program. It carries the French message the user sees;
// the core raises it and each front end catches it at one place.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

namespace msg {
inline constexpr std::string_view kInvalidOperation = "Opération en virgule flottante incorrecte";
inline constexpr std::string_view kZeroDivide = "Division par zéro en virgule flottante";
inline constexpr std::string_view kOverflow = "Débordement en virgule flottante";
inline constexpr std::string_view kRangeCheck = "Erreur de vérification d'étendue";
// What the front ends say when memory runs out (std::bad_alloc), rather than its English name.
inline constexpr std::string_view kOutOfMemory = "Mémoire insuffisante";
// A divider under a load, an ADJ regulator or a current limit with a value beyond 1e±4800.
inline constexpr std::string_view kCircuitMagnitude =
    "Avec une charge, une broche ADJ ou une limite de courant, les tensions et le courant "
    "ADJ restent entre 1e-4800 et 1e4800, la charge et les courants au-dessus de 1e-4800";

// "'<text>' n'est pas une valeur entière correcte"
std::string NotAnInteger(std::string_view text);
// "'<text>' n'est pas une valeur en virgule flottante correcte"
std::string NotANumber(std::string_view text);
// "Impossible d'ouvrir le fichier <path>"
std::string CannotOpen(std::string_view path);
// "Le fichier <path> contient plus de 1000 lignes"
std::string TooManyLines(std::string_view path);
}  // namespace msg

// The error display's full-stop rule: a stop is added unless the message is empty or
// already ends in a character not greater than '.' (bytes compared unsigned, so a
// message ending in an accented letter gets one, as in the single-byte code page).
std::string WithFullStop(std::string message);

}  // namespace brelune
