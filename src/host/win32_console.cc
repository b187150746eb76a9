/*
 * Puts CP850 text on a console screen buffer or a byte stream, and diagnostics on standard error.
 * ScreenBufferConsole gathers UTF-16 in pending_ and writes it out before it clears or recolours
 * the screen. RedirectedConsole sends encoded bytes to a sink such as HandleSink, which writes its
 * buffer when told that a line has ended. RedirectedCodePage picks the encoding of a pipe or file,
 * and Win32Diagnostics asks it when standard error is no console.
 */
#include "host/win32_console.h"

#include <algorithm>

#include "base/utf8_text.h"
#include "host/win32_text.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kWideChunk = 8 * 1024;
constexpr WORD kForegroundBits = 0x0F;
constexpr WORD kBackgroundBits = 0xF0;
}  // namespace

ScreenBufferConsole::ScreenBufferConsole(HANDLE screen, bool colourMode)
    : screen_(screen), colourMode_(colourMode) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  // When the query fails, the 0x07 default stands in as the colours that Finish puts back.
  if (GetConsoleScreenBufferInfo(screen_, &info)) originalAttributes_ = info.wAttributes;
  attributes_ = originalAttributes_;
}

ScreenBufferConsole::~ScreenBufferConsole() { Flush(); }

void ScreenBufferConsole::ClearScreen() {
  if (!colourMode_) return;
  Flush();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen_, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD written = 0;
  FillConsoleOutputCharacterW(screen_, L' ', cells, home, &written);
  // Filling with characters leaves each cell's attribute as it was, so the colours need a fill of
  // their own.
  FillConsoleOutputAttribute(screen_, attributes_, cells, home, &written);
  SetConsoleCursorPosition(screen_, home);
}

void ScreenBufferConsole::SetForeground(int colour) {
  if (colour < 0 || colour > 15) return;
  // Only the low four bits change: 0x1E with colour 15 becomes 0x1F, still on background 1.
  SetAttributes(static_cast<WORD>((attributes_ & ~kForegroundBits) | colour));
}

void ScreenBufferConsole::SetBackground(int colour) {
  if (colour < 0 || colour > 15) return;
  SetAttributes(static_cast<WORD>((attributes_ & ~kBackgroundBits) | (colour << 4)));
}

void ScreenBufferConsole::SetAttributes(WORD attributes) {
  if (!colourMode_) return;
  // The console gives characters the attribute in force when they arrive, so text still pending
  // must go out under the old one.
  Flush();
  attributes_ = attributes;
  SetConsoleTextAttribute(screen_, attributes_);
}

void ScreenBufferConsole::Write(std::string_view text) {
  pending_ += Cp850ToWideForConsole(text);
  if (pending_.size() >= kWideChunk) Flush();
}

void ScreenBufferConsole::EndLine() {
  pending_ += L"\r\n";
  Flush();
}

void ScreenBufferConsole::Flush() {
  std::wstring_view rest = pending_;
  while (!rest.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(rest.size(), kWideChunk));
    DWORD written = 0;
    // A call may take fewer characters than offered, so the loop advances by the count written. A
    // count of zero ends it, since it would otherwise repeat forever; the remainder is then
    // dropped.
    if (!WriteConsoleW(screen_, rest.data(), chunk, &written, nullptr) || written == 0) break;
    rest.remove_prefix(written);
  }
  pending_.clear();
}

void ScreenBufferConsole::Finish() {
  Flush();
  if (colourMode_) SetConsoleTextAttribute(screen_, originalAttributes_);
  // Colours set after Finish build on the original attributes, not on the last ones used.
  attributes_ = originalAttributes_;
}

HandleSink::HandleSink(HANDLE output) : output_(output) { buffer_.reserve(kBufferSize); }

HandleSink::~HandleSink() { Flush(); }

void HandleSink::Append(std::string_view bytes) {
  // Earlier bytes go out first, which keeps the order. A piece larger than kBufferSize is still
  // appended whole, and the string grows for it.
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  buffer_.append(bytes);
}

void HandleSink::Flush() {
  std::string_view rest = buffer_;
  while (!broken_ && !rest.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(output_, rest.data(), chunk, &written, nullptr) || written == 0) {
      // Stays set for the life of the sink: later flushes skip the loop and just empty the buffer,
      // so output to a closed pipe is neither retried nor piled up.
      broken_ = true;
      break;
    }
    rest.remove_prefix(written);
  }
  buffer_.clear();
}

UINT RedirectedCodePage(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_PIPE) return CP_UTF8;
  const UINT page = GetConsoleOutputCP();  // 0 without a console
  if (page == 0 || page == CP_UTF8) return CP_UTF8;
  try {
    // Trial conversion of one letter, so that a page raising PlatformError is given up for UTF-8
    // here and not in the middle of the output.
    Cp850ToCodePage(page, "a");
  } catch (const PlatformError&) {
    return CP_UTF8;
  }
  return page;
}

RedirectedConsole::RedirectedConsole(ByteSink& sink, bool colourMode, UINT codePage)
    : AnsiConsole(sink, colourMode,
                  codePage == CP_UTF8
                      ? Encoder([](std::string& out, std::string_view text) {
                          AppendCp850AsUtf8(out, text, true);
                        })
                      : Encoder([codePage](std::string& out, std::string_view text) {
                          out += Cp850ToCodePage(codePage, text);
                        })),
      sink_(sink) {}

void RedirectedConsole::EndLine() {
  // The line end goes in before LineEnded, because HandleSink flushes there and would otherwise
  // hold CR LF back until the next line.
  sink_.Append("\r\n");
  sink_.LineEnded();
}

Win32Diagnostics::Win32Diagnostics() : error_(GetStdHandle(STD_ERROR_HANDLE)) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle, which tells a console from a pipe or file.
  // GetStdHandle can also give null or INVALID_HANDLE_VALUE, and ReportWide then writes nothing.
  onConsole_ =
      error_ != nullptr && error_ != INVALID_HANDLE_VALUE && GetConsoleMode(error_, &mode) != 0;
  if (!onConsole_ && error_ != nullptr && error_ != INVALID_HANDLE_VALUE)
    codePage_ = RedirectedCodePage(error_);
}

void Win32Diagnostics::Report(std::string_view text) { ReportWide(Cp850ToWideForConsole(text)); }

void Win32Diagnostics::ReportWide(std::wstring_view text) {
  if (error_ == nullptr || error_ == INVALID_HANDLE_VALUE) return;
  std::wstring line = L"quorbix: ";
  line += text;
  line += L"\r\n";
  // Nothing is left to tell of a failing standard error.
  DWORD written = 0;
  if (onConsole_) {
    WriteConsoleW(error_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } else {
    const std::string bytes = WideToCodePage(codePage_, line);
    WriteFile(error_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace quorbix
