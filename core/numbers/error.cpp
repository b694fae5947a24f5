/*
 * Builds the French messages that quote a user's text or name a file, and finishes a message with
 * a full stop where the rule asks for one.
 */
#include "core/numbers/error.h"

namespace brelune {
namespace msg {

std::string NotAnInteger(std::string_view text) {
  return "'" + std::string(text) + "' n'est pas une valeur entière correcte";
}

std::string NotANumber(std::string_view text) {
  return "'" + std::string(text) + "' n'est pas une valeur en virgule flottante correcte";
}

std::string CannotOpen(std::string_view path) {
  return "Impossible d'ouvrir le fichier " + std::string(path);
}

std::string TooManyLines(std::string_view path) {
  return "Le fichier " + std::string(path) + " contient plus de 1000 lignes";
}

}  // namespace msg

std::string WithFullStop(std::string message) {
  // back() needs a non-empty string, so that test comes first.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace brelune
