// Arbitrary bytes as a commit's record left in a folder: the next run either carries it out,
// touching only the record's own outputs and the program's files, or touches nothing at all and
// says so; a record that is read is the one that would be written again.
//
// The first byte chooses: bit 0 set, the rest is a record's body, given the header and trailer
// a whole record has (bit 1 then marks it as being undone), so that the checks behind the sum
// are reached; bit 0 clear, the rest is the record's bytes as they are. The record lies in the
// first of two folders that hold a game file, old outputs, temporary files and backups.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/output_commit.h"
#include "testing/recording_diagnostics.h"
#include "testing/scripted_commit_host.h"

namespace quorbix::fuzz {

namespace {

void PutNumber(std::string& out, std::uint64_t value, int size) {
  for (int k = 0; k < size; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// The body wrapped as a whole record: the layout output_commit.cc documents.
std::string WholeRecord(std::string_view body, bool undoing) {
  std::string out = "QRBCOMMT";
  PutNumber(out, 2, 4);
  PutNumber(out, undoing ? 1 : 0, 4);
  PutNumber(out, body.size(), 4);
  out.append(body);
  PutNumber(out, body.size(), 4);
  std::uint64_t sum = 0xcbf29ce484222325ULL;
  for (const char c : out) {
    sum ^= static_cast<unsigned char>(c);
    sum *= 0x100000001b3ULL;
  }
  PutNumber(out, sum, 8);
  return out;
}

}  // namespace

void CheckCommitRecord(std::string_view input) {
  if (input.empty()) return;
  const auto flags = static_cast<unsigned char>(input[0]);
  const std::string record = (flags & 1) != 0 ? WholeRecord(input.substr(1), (flags & 2) != 0)
                                              : std::string(input.substr(1));
  const std::optional<CommitRecord> decoded = DecodeCommitRecord(record);
  if (decoded) Require(EncodeCommitRecord(*decoded) == record, "a record not read back as written");

  using testing::ScriptedHost;
  ScriptedHost::Files files = {{{0, "PDATA1.DAT"}, "game"},
                               {{0, "RESULT.TXT"}, "old report"},
                               {{0, "tmp.1"}, "new report"},
                               {{0, "bak.1"}, "old report"},
                               {{1, "H.CSV"}, "old history"},
                               {{1, "tmp.2"}, "new history"},
                               {{0, std::string(kCommitRecordName)}, record}};
  const ScriptedHost::Files before = files;
  ScriptedHost host(files);
  RecordingDiagnostics diagnostics;
  bool refused = false;
  try {
    TidyFolders(host, diagnostics);
  } catch (const PlatformError&) {
    refused = true;
  }
  if (refused) {
    Require(files == before, "a refused record touched a file");
    Require(!diagnostics.lines.empty() &&
                diagnostics.lines[0].find("no se toca nada") != std::string::npos,
            "a refused record without its diagnostic");
    return;
  }
  Require(decoded.has_value(), "a record not read whole was carried out");
  // (A whole record of the user's own may name any plain name as an output, the game's files
  // included: only the user can write one, and no run of the program writes such a record.)
  for (const auto& [key, bytes] : files) {
    const bool own = key.second == kCommitRecordName || host.IsTemporaryName(key.second) ||
                     host.IsBackupName(key.second);
    Require(!own, "a file of the program's left: " + key.second);
    if (before.count(key) != 0 && before.at(key) == bytes) continue;
    bool recorded = false;
    for (const CommitEntry& entry : decoded->entries)
      recorded = recorded || entry.target == key.second;
    Require(recorded, "a file the record does not name was changed: " + key.second);
  }
}

}  // namespace quorbix::fuzz

QUORBIX_FUZZ_TARGET(quorbix::fuzz::CheckCommitRecord)
