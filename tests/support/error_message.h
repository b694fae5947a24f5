#pragma once

#include <optional>
#include <string>

#include "core/numbers/error.h"

namespace brelune::testing_support {

// The message of the Error that `action` raises, or nothing when it raises none.
template <class Action>
std::optional<std::string> ErrorMessage(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace brelune::testing_support
