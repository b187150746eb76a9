#include "host/win32_error.h"

#include <algorithm>

#include "base/message_catalogue.h"
#include "host/win32_text.h"
#include "platform/file_system.h"

namespace quorbix {

namespace {

// The system's own text for an error code, without the final period and line end: in English
// for an English run where the system has it, else in the system's language; the code's number
// when the system has no text for it.
std::wstring SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const auto format = [&](DWORD language) {
    return FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  };
  DWORD length = 0;
  if (LanguageInUse().code == "EN") length = format(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (length == 0) length = format(0);
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty())
    text = Utf8ToWide(FormatText(Text("error {1} de Windows"), {std::to_string(error)}));
  return text;
}

}  // namespace

std::string PathText(std::wstring_view path) { return PathText(WideToCp850(path)); }

std::string PathText(std::string_view cp850Path) {
  std::string text(cp850Path);
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

void ThrowError(const std::string& what, const std::wstring& path, DWORD error) {
  throw PlatformError(what + " " + PathText(path) + ": " + WideToCp850(SystemText(error)));
}

void ThrowLastError(const std::string& what, const std::wstring& path) {
  ThrowError(what, path, GetLastError());
}

}  // namespace quorbix
