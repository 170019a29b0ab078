#pragma once
// The tools the install and package tests run, which scripts/install-deps.sh installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"

namespace zt::test {

/// The program `name` on PATH; fails the test when it is missing.
inline std::filesystem::path requiredTool(const std::string& name) {
  std::filesystem::path tool = programOnPath(name);
  EXPECT_FALSE(tool.empty()) << name << " is missing: scripts/install-deps.sh installs it";
  return tool;
}

}  // namespace zt::test
