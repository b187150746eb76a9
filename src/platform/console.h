// The text console the program writes to: the operations of a DOS text screen.
//
// Text is CP850; colours are numbers of the 16-colour text palette. Implementations decide how
// a colour or a cleared screen reaches the host (ANSI codes, a Windows console, nothing at all
// when output is redirected) and convert the text to the host's character set.
#pragma once

#include <string_view>

namespace quorbix {

// The colours the program uses, as numbers of the 16-colour text palette.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kWhite = 15,
};

class Console {
 public:
  virtual ~Console() = default;

  virtual void ClearScreen() = 0;
  // Setting only a foreground leaves the background as it was, and the reverse.
  virtual void SetForeground(int colour) = 0;
  virtual void SetBackground(int colour) = 0;
  // Writes CP850 text without ending the line.
  virtual void Write(std::string_view text) = 0;
  virtual void EndLine() = 0;

  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }
  void SetColours(int foreground, int background) {
    SetForeground(foreground);
    SetBackground(background);
  }
};

}  // namespace quorbix
