/*
 * Logs console calls in order: each one goes to the transcript, colours and clearing as marks in
 * braces, while only written text and line ends also reach the plain text.
 */
#include "testing/recording_console.h"

namespace quorbix {

void RecordingConsole::ClearScreen() { transcript_ += "{clear}"; }

void RecordingConsole::SetForeground(int colour) {
  foreground_ = colour;
  transcript_ += "{fg " + std::to_string(colour) + "}";
}

void RecordingConsole::SetBackground(int colour) {
  background_ = colour;
  transcript_ += "{bg " + std::to_string(colour) + "}";
}

void RecordingConsole::Write(std::string_view text) {
  text_.append(text);
  transcript_.append(text);
}

void RecordingConsole::EndLine() {
  text_ += '\n';
  transcript_ += '\n';
}

}  // namespace quorbix
