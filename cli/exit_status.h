#pragma once

// Exit statuses of brelune-cli.
namespace brelune::cli {

inline constexpr int kExitFound = 0;
inline constexpr int kExitNoMatch = 1;
inline constexpr int kExitError = 2;  // a rejected suffix or an error of the core
inline constexpr int kExitUsage = 64;
inline constexpr int kExitWriteError = 74;  // standard output could not be written (EX_IOERR)

}  // namespace brelune::cli
