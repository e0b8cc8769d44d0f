// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs with their standard streams redirected and reports how they ended, once for
// Windows and once for POSIX. On Windows RunProgram does everything in one call and waits without
// a limit. On POSIX it uses a temporary TChildProcess: the constructor spawns, Ended polls, and
// Wait and WaitForSignal both go through WaitForEnd before they decode the status. A program that
// cannot start is a test failure, not an exception.
extern char** environ;
#endif

namespace dat::test_support {

#ifdef _WIN32

namespace {

std::wstring Wide(std::string_view text) {
  // MultiByteToWideChar treats a length of zero as an error.
  if (text.empty()) return {};
  // The first call only counts. As the length is given, no terminator is included and the string
  // gets its exact size.
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(count, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), count);
  return wide;
}

// One argument as the C runtime's command-line parser (and CommandLineToArgvW) reads it back:
// quoted when it is empty or holds blanks or quotes; backslashes are doubled only in front of
// a quote, the closing one included.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three, two for itself and one to escape the quote;
    // before another character it stays one.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Without the doubling, an argument ending in a backslash would escape the closing quote and run
  // into the next argument.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// A handle that the child inherits; it is closed here when the child has it.
class TInheritedHandle {
 public:
  explicit TInheritedHandle(HANDLE handle) : handle_(handle) {}
  ~TInheritedHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  TInheritedHandle(const TInheritedHandle&) = delete;
  TInheritedHandle& operator=(const TInheritedHandle&) = delete;
  [[nodiscard]] bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  [[nodiscard]] HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

SECURITY_ATTRIBUTES Inheritable() {
  return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

HANDLE OpenOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  if (path == kFullOutput) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return INVALID_HANDLE_VALUE;
    // This end is inheritable too: left open, it would pass to the child, the pipe would still
    // have a reader and writes would not fail.
    CloseHandle(read_end);
    return write_end;
  }
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& out_path, const std::string& err_path,
               const std::string& in_path) {
  std::wstring command_line;
  for (const std::string& argument : argv) {
    if (!command_line.empty()) command_line += L' ';
    command_line += Quoted(Wide(argument));
  }
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  const std::wstring input_name = in_path.empty() ? std::wstring(L"NUL") : Wide(in_path);
  const TInheritedHandle input(CreateFileW(input_name.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                           OPEN_EXISTING, 0, nullptr));
  const TInheritedHandle output(OpenOutput(out_path));
  const TInheritedHandle error(OpenOutput(err_path));
  if (!input.Valid() || !output.Valid() || !error.Valid()) {
    ADD_FAILURE() << "cannot open the standard streams for " << argv[0];
    return -1;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = output.Get();
  startup.hStdError = error.Get();
  PROCESS_INFORMATION process{};
  const std::wstring folder = Wide(cwd);
  // The program is named by path, so PATH is not searched. The command line must be writable, as
  // CreateProcessW may change it, and TRUE lets the child inherit the three handles.
  if (!CreateProcessW(Wide(argv[0]).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW, nullptr, folder.empty() ? nullptr : folder.c_str(),
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start " << argv[0] << " (error " << GetLastError() << ")";
    return -1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  // Codes above the int range turn negative: 0xC0000005, an access violation, becomes -1073741819.
  return static_cast<int>(code);
}

std::uint64_t FileIdentity(const std::string& path) {
  // Access 0 asks only for the file's attributes, and the backup flag lets folders be opened as
  // well.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return 0;
  return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

#else

TChildProcess::TChildProcess(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::string& out_path, const std::string& err_path,
                             const std::vector<std::string>& env, const std::string& in_path)
    : program_(argv.empty() ? std::string() : argv[0]) {
  std::vector<std::string> words(argv);
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  // The added variables come first, so a lookup that takes the first match, as glibc's getenv
  // does, prefers them to inherited ones of the same name.
  std::vector<std::string> variables(env);
  for (char** variable = environ; *variable != nullptr; ++variable)
    variables.emplace_back(*variable);
  std::vector<char*> environment;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const auto open_or_close = [&actions](int descriptor, const std::string& path, int flags) {
    if (path == kClosedStream) {
      posix_spawn_file_actions_addclose(&actions, descriptor);
    } else {
      posix_spawn_file_actions_addopen(&actions, descriptor, path.c_str(), flags, 0600);
    }
  };
  open_or_close(0, in_path.empty() ? std::string("/dev/null") : in_path, O_RDONLY);
  open_or_close(1, out_path, O_WRONLY | O_CREAT | O_TRUNC);
  open_or_close(2, err_path, O_WRONLY | O_CREAT | O_TRUNC);
  // The actions run in order, so relative stream paths are resolved in the starting folder, before
  // the change to cwd.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  const int spawned =
      posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program_;
    pid_ = 0;
    // Keeps Ended from calling wait4 with pid 0, which would wait for any child in the process
    // group.
    ended_ = true;
  }
}

TChildProcess::~TChildProcess() {
  // Collects the process so no zombie stays; an end by signal still fails the test here.
  if (!waited_) static_cast<void>(Wait());
}

bool TChildProcess::Ended() {
  // With WNOHANG the call returns 0 while the program runs and its pid once collected. After that
  // ended_ prevents another call, as the system may reuse the pid.
  if (!ended_) ended_ = wait4(pid_, &status_, WNOHANG, &usage_) == pid_;
  return ended_;
}

bool TChildProcess::WaitForEnd() {
  // Set before any outcome is known, so the destructor does not wait again and report a failure
  // twice.
  waited_ = true;
  if (pid_ == 0) return false;
  constexpr int kPatienceMilliseconds = 120'000;
  // Counts the sleeps, not the clock: 12,000 rounds of 10 ms make the two minutes, plus whatever
  // the sleeps overrun.
  for (int waited = 0; !Ended(); waited += 10) {
    if (waited >= kPatienceMilliseconds) {
      kill(pid_, SIGKILL);
      // Blocks until the killed program is collected, which also fills in its status and memory
      // use.
      wait4(pid_, &status_, 0, &usage_);
      ended_ = true;
      ADD_FAILURE() << program_ << " did not finish; killed";
      return false;
    }
    usleep(10'000);
  }
  return true;
}

int TChildProcess::WaitForSignal() {
  // WaitForEnd or the constructor has already reported the failure.
  if (!WaitForEnd()) return 0;
  if (!WIFSIGNALED(status_)) {
    ADD_FAILURE() << program_ << " exited with " << WEXITSTATUS(status_) << " instead";
    return 0;
  }
  return WTERMSIG(status_);
}

int TChildProcess::Wait() {
  if (!WaitForEnd()) return -1;
  if (!WIFEXITED(status_)) {
    ADD_FAILURE() << program_ << " ended by signal " << WTERMSIG(status_);
    return -1;
  }
  return WEXITSTATUS(status_);
}

int RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& out_path, const std::string& err_path,
               const std::string& in_path) {
  return TChildProcess(argv, cwd, out_path, err_path, {}, in_path).Wait();
}

std::uint64_t FileIdentity(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  // Inode numbers are unique only within one file system, so compare paths on the same one.
  return static_cast<std::uint64_t>(info.st_ino);
}

#endif

}  // namespace dat::test_support
