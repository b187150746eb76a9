// The end-to-end harness on POSIX hosts: fork and exec with a pipe for the output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "e2e/run_executable.h"

namespace quorbix::e2e {

RunResult RunQuorbix(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory,
                     const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> env = {{"LC_ALL", "C.UTF-8"}, {"CLICOLOR_FORCE", "1"}};
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  // The caller's values come last, so they override the defaults and PATH. An empty value stays in
  // the map and is dropped in the next loop, which is how a default such as CLICOLOR_FORCE can be
  // unset.
  for (const auto& [name, value] : environment) env[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) {
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  }
  // The pointers refer into envStrings, so they are taken only once that list is complete; growing
  // it later could move the strings. The same holds for argv and argvStrings below.
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvStrings = {QUORBIX_EXE_PATH};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  // Standard error goes to a file, so that neither stream can block the other.
  std::string errorPath =
      (std::filesystem::temp_directory_path() / "quorbix-stderr-XXXXXX").string();
  // mkstemp writes the chosen name over the X characters in errorPath, which the unlink at the end
  // relies on.
  const int errorFd = mkstemp(errorPath.data());
  if (errorFd < 0) throw std::runtime_error("mkstemp");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    dup2(errorFd, 2);
    close(errorFd);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    if (chdir(directory.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process, and the caller sees status 127.
    _exit(127);
  }
  // While the parent holds a write end open, the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  RunResult result;
  char buffer[65536];
  ssize_t n;
  // The pipe is drained before waitpid: a child blocked on a full pipe would not exit while the
  // parent waited for it.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.rawOutput = result.output;
  // The child's writes moved the file offset shared with errorFd, so pread names its own position:
  // the count of bytes collected so far, starting at 0.
  while ((n = pread(errorFd, buffer, sizeof buffer, static_cast<off_t>(result.errors.size()))) > 0)
    result.errors.append(buffer, static_cast<std::size_t>(n));
  close(errorFd);
  unlink(errorPath.c_str());
  return result;
}

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorbix-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorbix::e2e
