/*
 * Drives StartProgram with factories that run out of memory at two points, checking the status
 * returned and the one Finish receives.
 */
#include "driver/program_start.h"

#include <gtest/gtest.h>

#include <new>

#include "testing/memory_file_system.h"
#include "testing/recording_console.h"

namespace quorbix {
namespace {

// A host whose command tail cannot be had for want of memory.
class HostWithoutMemory final : public Host {
 public:
  explicit HostWithoutMemory(int& finishedWith) : finishedWith_(finishedWith) {}
  Console& console() override { return console_; }
  FileSystem& fileSystem() override { return fileSystem_; }
  Diagnostics& diagnostics() override { return NoDiagnostics::Instance(); }
  // Thrown once the host exists but before RunProgram is entered, so StartProgram's own handler
  // must catch it.
  std::string CommandTail(std::span<const std::string_view>) override { throw std::bad_alloc(); }
  int Finish(int status) override { return finishedWith_ = status; }

 private:
  RecordingConsole console_;
  MemoryFileSystem fileSystem_;
  // Refers to the test's variable because StartProgram destroys the host before returning.
  int& finishedWith_;
};

TEST(ProgramStart, RunningOutOfMemoryBeforeTheRunIsErrorNinetyNine) {
  EXPECT_EQ(StartProgram([]() -> std::unique_ptr<Host> { throw std::bad_alloc(); }), 99);

  // Stays -1 if Finish is never called, which the returned status alone would not show.
  int finishedWith = -1;
  EXPECT_EQ(StartProgram([&] { return std::make_unique<HostWithoutMemory>(finishedWith); }), 99);
  EXPECT_EQ(finishedWith, 99) << "the terminal's colours were not restored";
}

}  // namespace
}  // namespace quorbix
