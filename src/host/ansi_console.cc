/*
 * Turns console calls into bytes for a ByteSink. Text passes through the encoder in either mode,
 * while escape sequences bypass it and are written only in colour mode, which is fixed at
 * construction.
 */
#include "host/ansi_console.h"

#include <string>

namespace quorbix {

namespace {

// ANSI numbers the colours red-green-blue in bit order; the text palette numbers them
// blue-green-red. Index: palette colour 0 to 7.
constexpr int kAnsiOffset[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool ColourModeWanted(const char* noColor, const char* cliColorForce, bool outputIsTerminal) {
  // Tested first, so a non-empty NO_COLOR wins even over a forcing CLICOLOR_FORCE.
  if (noColor != nullptr && *noColor != '\0') return false;
  const bool forced = cliColorForce != nullptr && std::string_view(cliColorForce) != "" &&
                      std::string_view(cliColorForce) != "0";
  return forced || outputIsTerminal;
}

AnsiConsole::AnsiConsole(ByteSink& sink, bool colourMode, Encoder toHost)
    : sink_(sink), colourMode_(colourMode), toHost_(std::move(toHost)) {}

void AnsiConsole::ClearScreen() {
  if (colourMode_) sink_.Append("\x1b[H\x1b[2J");
}

void AnsiConsole::SetForeground(int colour) { SetColour(colour, 30, 90); }

void AnsiConsole::SetBackground(int colour) { SetColour(colour, 40, 100); }

void AnsiConsole::SetColour(int colour, int normalBase, int brightBase) {
  if (!colourMode_ || colour < 0 || colour > 15) return;
  // Palette colour 12 gives 90 + kAnsiOffset[4] = 91 as foreground and 101 as background.
  const int code = (colour < 8 ? normalBase : brightBase) + kAnsiOffset[colour % 8];
  sink_.Append("\x1b[" + std::to_string(code) + "m");
}

void AnsiConsole::Write(std::string_view text) {
  if (text.empty()) return;
  // The encoder appends, so text left from the previous call would be written again.
  converted_.clear();
  toHost_(converted_, text);
  sink_.Append(converted_);
}

void AnsiConsole::EndLine() {
  // The newline goes first, so that LineEnded finds the line complete in the sink.
  sink_.Append("\n");
  sink_.LineEnded();
}

void AnsiConsole::ResetColours() {
  if (colourMode_) sink_.Append(kReset);
}

}  // namespace quorbix
