// Standard output on Windows, for the console: a console screen buffer when standard output is
// one, otherwise a byte stream (a pipe or a file).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/ansi_console.h"
#include "platform/console.h"
#include "platform/diagnostics.h"

namespace quorbix {

// A console screen buffer. Colours set the buffer's text attribute (the text palette is the
// console's own: attribute = foreground + 16 x background); clearing fills the whole buffer
// with blanks in the current colours and homes the cursor. Text is converted from CP850 and
// written with WriteConsoleW at the end of each line. Without colour mode, colours and clearing do
// nothing.
class ScreenBufferConsole : public Console {
 public:
  ScreenBufferConsole(HANDLE screen, bool colourMode);
  ~ScreenBufferConsole() override;

  void ClearScreen() override;
  void SetForeground(int colour) override;
  void SetBackground(int colour) override;
  void Write(std::string_view text) override;
  void EndLine() override;

  // Writes what is pending and puts back the attributes the buffer had at the start.
  void Finish();
  WORD originalAttributes() const { return originalAttributes_; }

 private:
  void SetAttributes(WORD attributes);
  void Flush();

  HANDLE screen_;
  bool colourMode_;
  WORD originalAttributes_ = 0x07;
  WORD attributes_ = 0x07;
  std::wstring pending_;
};

// Standard output as a byte stream, buffered and written at the end of each line; what cannot be
// written is dropped, as the console has nowhere to report it.
class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE output);
  ~HandleSink() override;
  void Append(std::string_view bytes) override;
  void LineEnded() override { Flush(); }
  void Flush();

 private:
  HANDLE output_;
  std::string buffer_;
  bool broken_ = false;
};

// The code page of redirected output on `handle`: a pipe (`quorbix --help | more`) goes to a
// program that shows or reads it in the console's output code page, as chcp sets it; a file, or
// a pipe without a console or with its page UTF-8 or one Windows cannot convert to, gets UTF-8.
UINT RedirectedCodePage(HANDLE handle);

// The console for redirected output: text in `codePage` (CP_UTF8 or a console's page), lines
// ending in CR LF, and ANSI codes only in colour mode (which only CLICOLOR_FORCE turns on here).
class RedirectedConsole : public AnsiConsole {
 public:
  RedirectedConsole(ByteSink& sink, bool colourMode, UINT codePage = CP_UTF8);
  void EndLine() override;

 private:
  ByteSink& sink_;
};

// Diagnostics on standard error, each line in one write: on a console as its text, otherwise
// in the page RedirectedCodePage gives, with lines ending in CR LF, as the console's own output.
class Win32Diagnostics final : public Diagnostics {
 public:
  Win32Diagnostics();
  void Report(std::string_view text) override;
  // A line of UTF-16 text, for what CP850 cannot spell: an argument as typed.
  void ReportWide(std::wstring_view text);

 private:
  HANDLE error_;
  bool onConsole_ = false;
  UINT codePage_ = CP_UTF8;
};

}  // namespace quorbix
