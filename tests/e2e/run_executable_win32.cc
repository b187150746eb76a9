// The end-to-end harness on Windows: CreateProcessW with a pipe for the output, the raw command
// line, an environment block and a working directory.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <random>
#include <stdexcept>

#include "e2e/run_executable.h"

namespace quorbix::e2e {

namespace {

std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text never reaches it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call, given no buffer, only counts the UTF-16 units needed; the second fills a
  // string of that length. As the length is passed explicitly, no terminating NUL is counted.
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// Makes the lookup key for variable names, which Windows compares without regard to case: "Path"
// and "PATH" must share one entry.
std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The test's own environment without what the program reads, then the harness's settings;
// sorted by upper-cased name, as Windows wants the block.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& environment) {
  // Keyed by upper-cased name, which gives the order of the block; the value keeps the name as
  // first spelled, with its text.
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables;
  const wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie end to end, each closed by a NUL, and an empty one ends the list.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    // For "=C:=C:\dir" the search from index 1 finds the sign at 3, so the name is "=C:".
    const std::size_t equals = text.find(L'=', 1);  // names such as "=C:" begin with "="
    if (equals == std::wstring::npos) continue;
    const std::wstring name = text.substr(0, equals);
    variables[Upper(name)] = {name, text.substr(equals + 1)};
  }
  FreeEnvironmentStringsW(const_cast<wchar_t*>(strings));
  for (const wchar_t* read : {L"NO_COLOR", L"CLICOLOR_FORCE", L"LC_ALL", L"QUORBIX_IDIOMA"})
    variables.erase(read);
  std::map<std::string, std::string> settings = {{"LC_ALL", "C.UTF-8"}, {"CLICOLOR_FORCE", "1"}};
  // The caller's settings come last and so replace the two defaults; an empty LC_ALL, for example,
  // removes that variable altogether.
  for (const auto& [name, value] : environment) settings[name] = value;
  for (const auto& [name, value] : settings) {
    if (value.empty()) {
      variables.erase(Upper(Wide(name)));
    } else {
      variables[Upper(Wide(name))] = {Wide(name), Wide(value)};
    }
  }
  std::wstring block;
  for (const auto& [key, variable] : variables)
    block += variable.first + L"=" + variable.second + L'\0';
  // One more NUL after the last entry's own marks the end of the block.
  block += L'\0';
  return block;
}

// Sole owner of a Windows handle. Both INVALID_HANDLE_VALUE and null count as holding nothing,
// since CreateFileW reports failure with the first and other calls use the second. Copying is
// barred because two owners would close the same handle twice.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // For calls that store a new handle through a pointer. It doesn't close what is held, so use it
  // on an empty Handle only.
  HANDLE* out() { return &handle_; }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
    // Makes a second Close, or the destructor after an early Close, do nothing.
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Redirected console lines end in CR LF on Windows; the expectations are written with "\n".
std::string UnixLineEnds(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r'))
      throw std::runtime_error("a console line ends without CR");
    // Drops a CR only before LF: "a\r\nb" becomes "a\nb", while a lone CR stays in the text.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

// Runs `executable` with the raw `commandLine` in `directory`; `creationFlags` add to
// CREATE_UNICODE_ENVIRONMENT.
RunResult RunProcess(const std::wstring& executable, std::wstring commandLine,
                     const std::filesystem::path& directory,
                     const std::map<std::string, std::string>& environment, DWORD creationFlags) {
  std::wstring block = EnvironmentBlock(environment);

  // The TRUE makes handles created with this inheritable, which the child needs to use them as its
  // standard streams.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  Handle readEnd, writeEnd;
  if (!CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0))
    throw std::runtime_error("CreatePipe");
  // The child has no use for the reading end, so it is taken out of inheritance.
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  // Standard error goes to a file, so that neither stream can block the other.
  const std::filesystem::path errorPath =
      std::filesystem::temp_directory_path() /
      ("quorbix-stderr-" + std::to_string(GetCurrentProcessId()) + "-" +
       std::to_string(std::random_device()()));
  Handle errorFile(CreateFileW(errorPath.wstring().c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (errorFile.get() == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW");
  // Reading from NUL gives end of file at once, so a program that asks for input cannot hang the
  // test.
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr));

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = errorFile.get();
  PROCESS_INFORMATION process = {};
  const std::wstring workingDirectory = std::filesystem::absolute(directory).wstring();
  // CreateProcessW may write into the command line, hence the by-value parameter and data(). TRUE
  // lets the child inherit the handles above.
  if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | creationFlags, block.data(),
                      workingDirectory.c_str(), &startup, &process)) {
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  Handle processHandle(process.hProcess), threadHandle(process.hThread);
  // The pipe reports its end only when every writing handle is closed. If this copy stayed open,
  // the read loop below would never finish.
  writeEnd.Close();
  errorFile.Close();

  RunResult result;
  char buffer[65536];
  DWORD read = 0;
  // The "::" picks the Windows function over the harness's own ReadFile. Output is drained before
  // the wait, because a child that fills the pipe blocks until someone reads.
  while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
    result.rawOutput.append(buffer, read);
  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(processHandle.get(), &exitCode);
  // An exception code such as 0xC0000005 means the process did not exit normally.
  result.status = exitCode >= 0xC0000000u ? -1 : static_cast<int>(exitCode);
  result.output = UnixLineEnds(result.rawOutput);
  result.errors = UnixLineEnds(ReadFile(errorPath));
  std::error_code ignored;
  std::filesystem::remove(errorPath, ignored);
  return result;
}

std::wstring QuorbixCommandLine(const std::vector<std::string>& arguments) {
  // The program's path is quoted as it may contain blanks; the arguments are not, so one with a
  // blank reaches the program as typed.
  std::wstring commandLine = L"\"" + std::filesystem::absolute(QUORBIX_EXE_PATH).wstring() + L"\"";
  for (const std::string& argument : arguments) commandLine += L" " + Wide(argument);
  return commandLine;
}

}  // namespace

RunResult RunQuorbix(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory,
                     const std::map<std::string, std::string>& environment) {
  // Without a console, whatever code page the test's own console has.
  return RunProcess(std::filesystem::absolute(QUORBIX_EXE_PATH).wstring(),
                    QuorbixCommandLine(arguments), directory, environment, DETACHED_PROCESS);
}

// With no creation flags the child shares the test's console. EnvironmentBlock still applies its
// two default settings.
RunResult RunQuorbixOnTheConsole(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory) {
  return RunProcess(std::filesystem::absolute(QUORBIX_EXE_PATH).wstring(),
                    QuorbixCommandLine(arguments), directory, {}, 0);
}

RunResult RunBatchFile(const std::string& lines, const std::filesystem::path& directory) {
  const std::filesystem::path batch = directory / "quorbix-test.bat";
  std::string text = "@echo off\r\n";
  for (std::size_t start = 0; start < lines.size();) {
    // Without a further "\n", find gives npos and min turns it into the text's length. For "a\nb"
    // the ends are 1 and 3; a final "\n" adds no empty line.
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    text += lines.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  WriteFile(batch, text);
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
  // UTF-8 bytes, because EnvironmentBlock converts each value with Wide.
  const std::u8string program = std::filesystem::absolute(QUORBIX_EXE_PATH).u8string();
  RunResult result = RunProcess(cmd, L"\"" + cmd + L"\" /c \"" + batch.wstring() + L"\"", directory,
                                {{"QUORBIX", std::string(program.begin(), program.end())}}, 0);
  std::error_code ignored;
  std::filesystem::remove(batch, ignored);
  return result;
}

TempDirectory::TempDirectory() {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("quorbix-test-" + std::to_string(random()));
    // create_directory returns false when the directory already exists, so another name is tried
    // and a directory in use is never adopted.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDirectory::~TempDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorbix::e2e
