// For tests: a temporary directory, mapped as drive T:, inside which the test builds a small
// tree of host files; and the C.UTF-8 locale for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorbix {

class LocaleForTest {
 public:
  // A null name only asks for the current locale. The answer is copied at once because the next
  // setlocale may overwrite the buffer it points to.
  explicit LocaleForTest(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    // A missing locale marks the test as failed but lets it run on, in the locale it had.
    if (std::setlocale(LC_ALL, name) == nullptr) ADD_FAILURE() << "locale " << name << " missing";
  }
  ~LocaleForTest() { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

class TestDirectory {
 public:
  TestDirectory() {
    // mkdtemp writes the unique name over the X's in place, so it needs a buffer it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorbix-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    // The variable belongs to the whole process, so only one TestDirectory should live at a time:
    // the first destroyed would unset it for the other.
    setenv("QUORBIX_DRIVE_T", root_.c_str(), 1);
  }
  ~TestDirectory() {
    unsetenv("QUORBIX_DRIVE_T");
    std::error_code ignored;
    // A test may have taken rights away from the root, which would stop the removal. Errors are
    // dropped because a destructor must not throw.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the same tree a second time.
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

  void AddFile(const std::string& relative, const std::string& contents) const {
    std::ofstream(root_ / relative, std::ios::binary) << contents;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Contents(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in a directory, sorted.
  std::vector<std::string> Entries(const std::string& relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / relative)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace quorbix
