#pragma once
// The shared secret of the submission check value, read from a file so it is never on a command
// line (where other users of the machine can see it) nor in the source.
#include <optional>
#include <string>

namespace scoreserver {

/// The first line of `path` with trailing white space removed; std::nullopt when the file cannot
/// be read or that line is empty, with the reason (never the secret) in `problem`.
std::optional<std::string> readSecretFile(const std::string& path, std::string& problem);

}  // namespace scoreserver
