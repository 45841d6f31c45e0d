// kitbench: times a tool and a plain copy of the same bytes as whole
// processes, side by side in one run, and prints the medians, their ratio
// and the peak memory of each.
//
//   kitbench [--setup-tool CMD] [--setup-copy CMD] RUNS LABEL BYTES DIR
//            -- TOOL ARGS... -- COPY ARGS...
//
// Both commands run in DIR with standard input and output on /dev/null.
// The runs alternate (copy, tool, copy, tool, ...) after one warm-up run of
// each, so both see the same state of the page cache and of the machine.
// A setup command (a shell command line, run in the current directory and
// not timed) goes before every run of its side: it makes the fresh folder
// of a first conversion, for example.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = 0;
};

Sample RunOnce(const std::vector<std::string>& cmd, const std::string& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("kitbench: fork");
    std::exit(2);
  }
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Sample s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.max_rss_kb = usage.ru_maxrss;
  s.status = status;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "kitbench: %s ended with status %d\n", cmd[0].c_str(), status);
    std::exit(1);
  }
  return s;
}

void RunSetup(const std::string& command) {
  if (command.empty()) return;
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "kitbench: setup failed: %s\n", command.c_str());
    std::exit(1);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  std::string setup_tool, setup_copy;
  while (a.size() >= 2 && (a[0] == "--setup-tool" || a[0] == "--setup-copy")) {
    (a[0] == "--setup-tool" ? setup_tool : setup_copy) = a[1];
    a.erase(a.begin(), a.begin() + 2);
  }
  auto sep1 = std::find(a.begin(), a.end(), "--");
  if (a.size() < 4 || sep1 != a.begin() + 4) {
    std::fprintf(stderr,
                 "usage: kitbench [--setup-tool CMD] [--setup-copy CMD] RUNS LABEL BYTES DIR"
                 " -- TOOL ARGS... -- COPY ARGS...\n");
    return 2;
  }
  auto sep2 = std::find(sep1 + 1, a.end(), "--");
  std::vector<std::string> tool(sep1 + 1, sep2);
  std::vector<std::string> copy(sep2 == a.end() ? sep2 : sep2 + 1, a.end());
  if (tool.empty() || copy.empty()) {
    std::fprintf(stderr, "kitbench: a tool command and a copy command are needed\n");
    return 2;
  }
  int runs = std::max(1, std::atoi(a[0].c_str()));
  const std::string& label = a[1];
  double mb = std::atof(a[2].c_str()) / 1e6;
  const std::string& dir = a[3];

  auto run_copy = [&] {
    RunSetup(setup_copy);
    return RunOnce(copy, dir);
  };
  auto run_tool = [&] {
    RunSetup(setup_tool);
    return RunOnce(tool, dir);
  };
  run_copy();
  run_tool();
  std::vector<double> tool_s, copy_s;
  long tool_rss = 0, copy_rss = 0;
  for (int i = 0; i < runs; ++i) {
    Sample c = run_copy();
    Sample t = run_tool();
    copy_s.push_back(c.seconds);
    tool_s.push_back(t.seconds);
    copy_rss = std::max(copy_rss, c.max_rss_kb);
    tool_rss = std::max(tool_rss, t.max_rss_kb);
  }
  double t = Median(tool_s), c = Median(copy_s);
  std::printf("%-36s %7.2f MB  tool %8.4f s  copy %8.4f s  ratio %6.2f  peak %6.2f MB (copy %5.2f MB)\n",
              label.c_str(), mb, t, c, c > 0 ? t / c : 0.0, tool_rss / 1024.0, copy_rss / 1024.0);
  return 0;
}
