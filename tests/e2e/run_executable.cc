// The parts of the end-to-end harness every host shares.
#include "e2e/run_executable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorbix::e2e {

namespace {

// For colours 0 to 7 the table swaps the lowest and the third bit, so 1 becomes 4 and 6 becomes 3.
// Colours 8 to 15 add 60: 12 gives 1 + 60 = 61, hence 91 in Foreground and 101 in Background. A
// negative colour would index outside the table.
int AnsiNumber(int colour) {
  static constexpr int kCodes[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCodes[colour % 8] + (colour >= 8 ? 60 : 0);
}

}  // namespace

std::string Foreground(int colour) {
  return "\x1b[" + std::to_string(30 + AnsiNumber(colour)) + "m";
}
std::string Background(int colour) {
  return "\x1b[" + std::to_string(40 + AnsiNumber(colour)) + "m";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // A failed open shows up here too, since writing to an unopened stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace quorbix::e2e
