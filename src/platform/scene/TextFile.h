#pragma once
// Whole-file reads for asset loaders, with the one-line error they all report.
#include <filesystem>
#include <optional>
#include <string>

namespace zt {

/// The bytes of the file at `path`, or nothing with `error` set to "PATH: cannot read ..." when it
/// is missing, a directory or unreadable.
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string& error);

}  // namespace zt
