// Files of the source tree that tests compare against, and the one way to renew them.
//
// ExpectGoldenFile compares a test's output with a committed file. With QUORBIX_UPDATE_GOLDEN
// set in the environment it writes the output there instead, so that a deliberate change of
// layout is one command (tools/update-golden.sh) and a reviewed diff.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quorbix::testing {

inline std::string SourcePath(std::string_view relativePath) {
  return std::string(QUORBIX_SOURCE_DIR) + "/" + std::string(relativePath);
}

inline std::string ReadSourceFile(std::string_view relativePath) {
  std::ifstream in(SourcePath(relativePath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ExpectGoldenFile(const std::string& actual, std::string_view relativePath) {
  const char* update = std::getenv("QUORBIX_UPDATE_GOLDEN");
  if (update != nullptr && *update != '\0') {
    std::ofstream(SourcePath(relativePath), std::ios::binary) << actual;
    return;
  }
  const std::string expected = ReadSourceFile(relativePath);
  ASSERT_FALSE(expected.empty()) << relativePath << " is missing or empty";
  EXPECT_EQ(actual, expected) << "differs from " << relativePath
                              << " (tools/update-golden.sh renews it)";
}

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quorbix::testing
