// A console that keeps what is written to it: the test double for the host console.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quorbix {

class RecordingConsole : public Console {
 public:
  void ClearScreen() override;
  void SetForeground(int colour) override;
  void SetBackground(int colour) override;
  void Write(std::string_view text) override;
  void EndLine() override;

  // The CP850 text alone, lines ending in "\n".
  const std::string& Text() const { return text_; }
  // The text with every operation marked: "{fg 15}", "{bg 1}", "{clear}"; lines end in "\n".
  const std::string& Transcript() const { return transcript_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  std::string text_;
  std::string transcript_;
  int foreground_ = kLightGrey;
  int background_ = kBlack;
};

}  // namespace quorbix
