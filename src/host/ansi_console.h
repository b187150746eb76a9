// A console that shows colours and clearing with ANSI escape sequences, for terminals that
// understand them. Independent of the host: it writes to any ByteSink and converts the text
// with the encoder it is given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quorbix {

// Receives the console's bytes, ready for the host.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Append(std::string_view bytes) = 0;
  // Called after each console line's end: a sink to a terminal passes the line on here, so
  // that progress shows as it happens.
  virtual void LineEnded() {}
};

// Colour mode is on when NO_COLOR is unset or empty and either CLICOLOR_FORCE is set to
// something other than "" and "0", or the output is a terminal. Null means unset.
bool ColourModeWanted(const char* noColor, const char* cliColorForce, bool outputIsTerminal);

class AnsiConsole : public Console {
 public:
  // The escape that gives the terminal back its own colours.
  static constexpr std::string_view kReset = "\x1b[0m";

  // Appends the host's bytes for the CP850 text to `out`.
  using Encoder = std::function<void(std::string& out, std::string_view cp850)>;

  // Without colour mode, colours and clearing write nothing.
  AnsiConsole(ByteSink& sink, bool colourMode, Encoder toHost);

  void ClearScreen() override;
  // Every call writes its escape, even when the colour is already set. Colours outside the
  // 16-colour palette write nothing.
  void SetForeground(int colour) override;
  void SetBackground(int colour) override;
  void Write(std::string_view text) override;
  void EndLine() override;

  // Writes kReset in colour mode: the last thing the program writes.
  void ResetColours();
  bool colourMode() const { return colourMode_; }

 private:
  void SetColour(int colour, int normalBase, int brightBase);

  ByteSink& sink_;
  bool colourMode_;
  Encoder toHost_;
  std::string converted_;  // reused for every text written
};

}  // namespace quorbix
