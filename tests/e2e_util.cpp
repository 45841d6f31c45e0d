/*
 * Runs a tool as a child process with its three standard streams on pipes, and puts paths and
 * console text into the form the tools under test use. One environment variable chooses between
 * this host's programs and Windows programs run through wine, and the helpers branch on it through
 * RunsWindowsTools. RunTool resolves the program with ToolPath, feeds input and collects both
 * outputs in one poll loop, then reaps the child and passes both texts through ToolText. The path
 * helpers build the expected texts that tests compare with that result.
 */
#include "e2e_util.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "basics/cp437.h"
#include "basics/text.h"

namespace {

// The Windows build's folder when the tests run its programs under Wine
// (KIT_WINDOWS_BIN_DIR), else empty.
const std::string& WindowsBinDir() {
  // Read once, at the first call: a later change of the environment has no effect.
  static const std::string dir = [] {
    const char* env = std::getenv("KIT_WINDOWS_BIN_DIR");
    return std::string(env != nullptr ? env : "");
  }();
  return dir;
}

// Windows console text as this host shows it: code page 437 bytes in
// UTF-8, CR LF as LF. A line end without its CR is shown as "<LF>", so that
// no expected text matches it.
std::string FromWindowsConsole(const std::string& bytes) {
  std::string lf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the CR directly before an LF goes: "a\r\r\nb" keeps its first CR. The next line must
    // look back in bytes, as the CR is already gone from lf.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) lf += "<LF>";
    lf += bytes[i];
  }
  return Cp437ToUtf8(lf);
}

}  // namespace

bool RunsWindowsTools() { return !WindowsBinDir().empty(); }

std::string ToolText(const std::string& bytes) { return RunsWindowsTools() ? FromWindowsConsole(bytes) : bytes; }

std::string InHostLines(const std::string& lf_text) {
  if (!RunsWindowsTools()) return lf_text;
  std::string out;
  for (char c : lf_text) {
    // The input must hold bare LF: a text that already has CR LF would get a second CR.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string WineProgram() {
  static const std::string wine = [] {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
      std::size_t end = std::min(dirs.find(':', at), dirs.size());
      // An empty PATH entry tries "/wine". The full path is needed because execv does not search
      // the PATH.
      std::string candidate = dirs.substr(at, end - at) + "/wine";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      at = end + 1;
    }
    return std::string("wine");
  }();
  return wine;
}

std::string Shown(std::string path) {
  if (!RunsWindowsTools()) return path;
  std::replace(path.begin(), path.end(), '/', '\\');
  for (char& c : path) c = UpCaseChar(c);
  // "/tmp/a.ref" becomes "Z:\TMP\A.REF"; the relative "b2/" becomes "B2\" without a drive.
  return !path.empty() && path.front() == '\\' ? "Z:" + path : path;
}

std::string ShownAsTyped(std::string typed) {
  for (char& c : typed) {
    if (!RunsWindowsTools() && c == '\\') c = '/';
    if (RunsWindowsTools()) c = UpCaseChar(c);
  }
  return typed;
}

std::string InReport(std::string path) {
  if (RunsWindowsTools()) std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string ShownIn(const std::string& dir, const std::string& rel) {
  // canonical resolves links and throws when dir does not exist; rel is only appended, so it may
  // name a file that is not there.
  return Shown(std::filesystem::canonical(dir).string() + "/" + rel);
}

::testing::AssertionResult IsHostReason(const std::string& err, const std::string& prefix,
                                        const std::string& posix_reason) {
  const std::string start = prefix + ": ";
  // At least one character must stand between the prefix and the LF, and the first LF must be the
  // last byte, so exactly one line passes.
  bool ok = err.size() > start.size() + 1 && err.compare(0, start.size(), start) == 0 && err.back() == '\n' &&
            err.find('\n') == err.size() - 1;
  if (ok && !RunsWindowsTools()) ok = err == start + posix_reason + "\n";
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error is \"" << err << "\", not \"" << start
                                       << (RunsWindowsTools() ? "<the reason>" : posix_reason) << "\"";
}

std::string ToolPath(const std::string& tool) {
  if (!tool.empty() && tool.front() == '/') return tool;
  if (RunsWindowsTools()) return WindowsBinDir() + "/" + tool + ".exe";
  return std::string(KIT_BIN_DIR) + "/" + tool;
}

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input, int timeout_seconds,
                  unsigned long file_size_limit) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  std::string exe = ToolPath(tool);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // If the child kept its copy of in_pipe[1], its standard input would never reach its end.
    close(in_pipe[0]); close(in_pipe[1]);
    close(out_pipe[0]); close(out_pipe[1]);
    close(err_pipe[0]); close(err_pipe[1]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (file_size_limit > 0) {
      // A write past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      // Ignored signals and resource limits both last across execv, so the tool itself runs under
      // them.
      rlimit limit{file_size_limit, file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv;
    std::string wine = WineProgram();
    if (RunsWindowsTools() && exe.ends_with(".exe")) argv.push_back(wine.data());
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves the test program's copied buffers unflushed.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held these write ends, the reads below would never see the end of the output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  // Without O_NONBLOCK a large input could fill the pipe and block here while the child blocks on
  // its own full output.
  if (input.empty()) { close(in_fd); in_fd = -1; }
  else fcntl(in_fd, F_SETFL, O_NONBLOCK);
  RunResult r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  bool out_open = true, err_open = true;
  char buf[65536];
  int status = 0;
  bool reaped = false;
  // Wine's own helper processes, started by a Windows program, keep its
  // output pipes open after it ends: there the end of the program, not of
  // the pipes, ends the run, and what the pipes still hold is read then.
  const bool until_exit = RunsWindowsTools();
  while (out_open || err_open) {
    if (until_exit && !reaped && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
      fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    }
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_i = n++; }
    if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_i = n++; }
    if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_i = n++; }
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    // A child killed here ends as exit code 137, 128 + 9 for SIGKILL, from the waitpid after the
    // loop.
    if (left <= 0) { kill(pid, SIGKILL); break; }
    // Short waits of 20 ms let the waitpid above notice the exit although the pipes stay open.
    if (until_exit && !reaped) left = std::min(left, 20);
    if (poll(fds, static_cast<nfds_t>(n), reaped ? 0 : left) < 0 && errno != EINTR) break;
    if (out_i >= 0 && (fds[out_i].revents & (POLLIN | POLLHUP))) {
      ssize_t got = read(out_pipe[0], buf, sizeof buf);
      if (got <= 0) out_open = false; else r.out.append(buf, static_cast<std::size_t>(got));
    } else if (reaped) {
      out_open = false;
    }
    if (err_i >= 0 && (fds[err_i].revents & (POLLIN | POLLHUP))) {
      ssize_t got = read(err_pipe[0], buf, sizeof buf);
      if (got <= 0) err_open = false; else r.err.append(buf, static_cast<std::size_t>(got));
    } else if (reaped) {
      err_open = false;
    }
    // POLLERR or POLLHUP means the reader is gone; write then fails with EPIPE, as SIGPIPE is
    // ignored, and the input is closed.
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_fd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put < 0 || written == input.size()) { close(in_fd); in_fd = -1; }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (!reaped) waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.exit_code = 128 + WTERMSIG(status);
  r.out_bytes = r.out;
  r.out = ToolText(r.out);
  r.err = ToolText(r.err);
  return r;
}

std::map<std::string, std::string> TreeOf(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string name = std::filesystem::relative(e.path(), dir).string();
    tree[name] = e.is_regular_file() ? ReadFile(e.path().string()) : "(folder)";
  }
  return tree;
}
