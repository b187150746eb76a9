// The whole program in process, on an in-memory game directory C:\G\ made from one input: the
// command tail, QUORBIX.INI, the star map, then planet and turn files (fuzz_support.h). Old
// reports RESULT.TXT and RESULT.HTM lie in the game directory and C:\OUT\ exists for others.
//
// The guarantee checked: the run ends with status 0 and a complete report, or with exactly one
// error block, last on the console, and its status; no file but the report ever changes, and
// the star-map picture when one is asked for, which must then be well-formed XML.
#include <algorithm>
#include <iterator>

#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "state/error_blocks.h"
#include "testing/recording_console.h"
#include "testing/xml_document.h"

namespace quorbix::fuzz {

namespace {

constexpr std::size_t kMaxParts = 3 + 32;
constexpr std::string_view kOldReport = "OLD REPORT\r\n";
const std::string kSeparator(68, '-');
const std::string kClosingRule = " " + std::string(77, '-') + "  \n";

std::vector<std::string> Lines(const std::string& text, std::string_view ending) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(ending, from)) != std::string::npos;
       from = at + ending.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  Require(from == text.size(), "text does not end with a line ending");
  return lines;
}

std::string Header(int status) {
  std::string digits = std::to_string(status);
  return "Error " + std::string(3 - digits.size(), '0') + digits;
}

// The console ends with the block of `status`, and no other error header stands on it. The
// offending line that error 5 quotes is the file's text and may read like anything.
void RequireOneErrorBlock(const std::vector<std::string>& lines, int status) {
  const std::size_t messageLines = status == ExitStatus(ErrorCode::kMissingSection) ? 2 : 1;
  const std::size_t quoted = status == ExitStatus(ErrorCode::kIncompleteRectangleLine) ? 1 : 0;
  const std::size_t blockSize = 3 + messageLines + quoted;
  Require(lines.size() >= blockSize, "console shorter than an error block");
  const auto block = lines.end() - static_cast<std::ptrdiff_t>(blockSize);
  // The block begins where the cursor stands: after a phase's unfinished progress line.
  const bool opened =
      block[0].size() >= kSeparator.size() &&
      block[0].compare(block[0].size() - kSeparator.size(), kSeparator.size(), kSeparator) == 0;
  Require(opened && lines.back() == kSeparator, "error block without its separators");
  Require(block[1] == Header(status), "last block is not that of error " + std::to_string(status));
  std::size_t headers = 0;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    const bool isQuoted = quoted != 0 && line == lines.end() - 2;
    if (!isQuoted && line->rfind("Error 0", 0) == 0) ++headers;
  }
  Require(headers == 1, std::to_string(headers) + " error headers");
}

void RequireCompleteReport(const RunState& state, const std::string& report) {
  Require(!report.empty() && report != kOldReport, "the report was not written");
  const std::vector<std::string> lines = Lines(report, "\r\n");
  if (state.settings.reportFormat == ReportFormat::kHtml) {
    Require(lines.front() == "<html>" && lines.back() == "</body>", "HTML report incomplete");
    return;
  }
  const std::size_t expected = 8 + static_cast<std::size_t>(state.sectors.highestSector) +
                               static_cast<std::size_t>(state.comments.commentCount);
  Require(lines.size() == expected, "text report has " + std::to_string(lines.size()) +
                                        " lines, expected " + std::to_string(expected));
  Require(lines[0] == std::string(77, '='), "text report does not begin with its rule");
  const std::size_t sectorLines = static_cast<std::size_t>(state.sectors.highestSector);
  Require(lines[5 + sectorLines] == std::string(77, '=') &&
              lines[7 + sectorLines] == std::string(77, '='),
          "text report table incomplete");
}

void RequireWellFormedPicture(const std::string& picture) {
  try {
    testing::ParseXml(picture);
  } catch (const testing::XmlError& error) {
    throw GuaranteeBroken(std::string("the picture is not well-formed XML: ") + error.what());
  }
}

}  // namespace

void CheckWholeRun(std::string_view input) {
  const std::vector<std::string> parts = SplitParts(input, kMaxParts);
  RecordingConsole console;
  MemoryFileSystem fs;
  const std::string directory(kGameDirectory);
  if (parts.size() > 1) fs.AddFile(directory + "QUORBIX.INI", parts[1]);
  if (parts.size() > 2) fs.AddFile(directory + "XYPLAN.DAT", parts[2]);
  fs.AddFile(directory + "RESULT.TXT", std::string(kOldReport));
  fs.AddFile(directory + "RESULT.HTM", std::string(kOldReport));
  fs.AddDirectory("C:\\OUT");
  AddRaceFiles(fs, parts, 3);
  RunState state(console, fs, parts[0]);
  const auto before = Snapshot(fs);

  const int status = RunProgram(state);

  const std::vector<int> allowed = {0, 1, 2, 3, 4, 5, 99};
  Require(std::find(allowed.begin(), allowed.end(), status) != allowed.end(),
          "status " + std::to_string(status));
  const std::vector<std::string> lines = Lines(console.Text(), "\n");
  auto after = Snapshot(fs);

  const std::string tail = ReadCommandTail(parts[0]);
  if (tail.empty() || tail == "/H" || tail == "/?") {
    Require(status == 0 && after == before, "the help screen did more than show itself");
    return;
  }
  if (status != 0) {
    Require(after == before, "a file changed in a run that failed");
    RequireOneErrorBlock(lines, status);
    return;
  }
  const std::string reportKey = MemoryFileSystem::Key(state.settings.reportPath);
  auto unchanged = before;
  if (state.settings.drawStarMap) {
    const std::string pictureKey = MemoryFileSystem::Key(state.settings.picturePath);
    Require(after.count(pictureKey) != 0, "status 0 without a picture");
    RequireWellFormedPicture(after[pictureKey]);
    after.erase(pictureKey);
    unchanged.erase(pictureKey);
    // A report named like its picture is replaced by it; the check that no two outputs are
    // one file stops such a run before anything is written.
    if (pictureKey == reportKey) return;
  }
  Require(after.count(reportKey) != 0, "status 0 without a report at " + state.settings.reportPath);
  RequireCompleteReport(state, after[reportKey]);
  after.erase(reportKey);
  unchanged.erase(reportKey);
  Require(after == unchanged, "a file other than the report changed");
  Require(std::none_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.rfind("Error 0", 0) == 0; }),
          "an error header in a complete run");
  Require(console.Text().size() >= kClosingRule.size() &&
              console.Text().compare(console.Text().size() - kClosingRule.size(),
                                     kClosingRule.size(), kClosingRule) == 0,
          "a complete run does not end with the closing banner");
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckWholeRun)
