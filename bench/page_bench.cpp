// page_bench: WORLD.HTML in Debian's headless Chromium, measured as a
// designer uses it: the time from opening the page to the grid and the
// first screen drawn, the browser's memory while it opens and after all
// else, a scroll through every screen and jumps to screens and scripts,
// each with its longest stall.
//
//   page_bench PAGE [RUNS]
//
// Memory is sampled from /proc every 50 ms: the proportional set size of
// all the browser's processes (shared pages divided among them), and the
// resident set of the page's renderer; the same browser on an empty page
// gives what the browser takes of its own.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_chromium.h"
#include "test_support.h"

namespace {

struct Memory {
  long tree_pss_kb = 0;      // every process of the browser
  long renderer_rss_kb = 0;  // the largest renderer
  long renderer_pss_kb = 0;
};

long Field(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == name + ":") {
      in >> value;
      return value;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

// The browser's process and every process below it, now.
Memory MemoryOf(pid_t browser) {
  std::map<pid_t, pid_t> parent;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state = 0;
      pid_t ppid = 0;
      rest >> state >> ppid;
      parent[pid] = ppid;
    }
    closedir(d);
  }
  Memory m;
  for (const auto& [pid, ppid] : parent) {
    pid_t p = pid;
    while (p > 1 && p != browser) p = parent.count(p) ? parent[p] : 0;
    if (p != browser) continue;
    std::string dir = "/proc/" + std::to_string(pid);
    long pss = Field(dir + "/smaps_rollup", "Pss");
    m.tree_pss_kb += pss;
    std::ifstream cmd(dir + "/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    if (args.find("--type=renderer") != std::string::npos) {
      m.renderer_rss_kb = std::max(m.renderer_rss_kb, Field(dir + "/smaps_rollup", "Rss"));
      m.renderer_pss_kb = std::max(m.renderer_pss_kb, pss);
    }
  }
  return m;
}

// Samples the memory of a browser until stopped, keeping the peaks.
class Sampler {
 public:
  explicit Sampler(pid_t browser) : thread_([this, browser] {
    while (!stop_) {
      Memory m = MemoryOf(browser);
      peak_.tree_pss_kb = std::max(peak_.tree_pss_kb.load(), m.tree_pss_kb);
      peak_.renderer_rss_kb = std::max(peak_.renderer_rss_kb.load(), m.renderer_rss_kb);
      peak_.renderer_pss_kb = std::max(peak_.renderer_pss_kb.load(), m.renderer_pss_kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }) {}
  ~Sampler() { Stop(); }
  Memory Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return {peak_.tree_pss_kb, peak_.renderer_rss_kb, peak_.renderer_pss_kb};
  }

 private:
  struct Peaks {
    std::atomic<long> tree_pss_kb{0}, renderer_rss_kb{0}, renderer_pss_kb{0};
  } peak_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string Mb(long kb) { return std::to_string((kb + 512) / 1024) + " MB"; }

// Until the page has read all of itself; the three marks it sets, in ms
// from the start of the navigation.
std::vector<double> Open(ChromiumSession& s, const std::string& url) {
  s.Open(url);
  if (!s.WaitFor("document.documentElement.dataset.ready === '1'", 120)) throw std::runtime_error("the page never got ready");
  std::istringstream marks(s.Evaluate(
      "['kit-drawn', 'kit-ready'].map((m) => performance.getEntriesByName(m)[0].startTime)"
      ".concat(performance.getEntriesByType('navigation')[0].loadEventEnd).join(' ')"));
  std::vector<double> out(3);
  marks >> out[0] >> out[1] >> out[2];
  return out;
}

// Scrolls from the first screen to the last, step pixels a frame; gives
// "frames, longest gap between two frames (ms), longest task (ms)".
constexpr const char* kScrollThrough = R"js((async (step) => {
  let longest = 0;
  new PerformanceObserver((l) => { for (const e of l.getEntries()) longest = Math.max(longest, e.duration); })
      .observe({entryTypes: ['longtask']});
  const list = document.querySelector('#screens .part-body');
  const top = list.getBoundingClientRect().top + scrollY, end = top + list.offsetHeight;
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  scrollTo(0, top);
  await frame();
  let last = performance.now(), gap = 0, frames = 0;
  for (let y = top; y < end; y += step) {
    scrollTo(0, y);
    await frame();
    const now = performance.now();
    gap = Math.max(gap, now - last);
    last = now;
    frames++;
  }
  await new Promise((r) => setTimeout(r, 200));
  return frames + ' ' + gap.toFixed(1) + ' ' + longest.toFixed(1);
}))js";

// Goes to each address as typed, and waits for the frame that shows it;
// gives "median ms, longest ms, longest task ms".
constexpr const char* kJumps = R"js((async (places) => {
  let longest = 0;
  new PerformanceObserver((l) => { for (const e of l.getEntries()) longest = Math.max(longest, e.duration); })
      .observe({entryTypes: ['longtask']});
  const times = [];
  for (const h of places) {
    if (location.hash === h) continue;
    const t0 = performance.now();
    location.hash = h;
    await new Promise((r) => addEventListener('hashchange', r, {once: true}));
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    times.push(performance.now() - t0);
  }
  await new Promise((r) => setTimeout(r, 200));
  times.sort((a, b) => a - b);
  return times[times.length >> 1].toFixed(1) + ' ' + times[times.length - 1].toFixed(1) + ' ' + longest.toFixed(1);
}))js";

// Places to jump to, spread over the page: screens, cells, and scripts.
constexpr const char* kPlaces = R"js((() => {
  const secs = [...document.querySelectorAll('section.screen[data-screen]')];
  const scripts = [...document.querySelectorAll('#script-index a')].map((a) => a.getAttribute('href'));
  const out = [];
  for (let i = 0; i < 200; i++) {
    const s = secs[(i * 7919) % secs.length];
    out.push(i % 2 ? '#' + s.id : '#cell-' + s.dataset.screen + '-' + (1 + i % 80) + '-' + (1 + i % 20));
    if (scripts.length) out.push(scripts[(i * 104729) % scripts.length]);
  }
  return JSON.stringify(out);
})())js";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: page_bench PAGE [RUNS]\n");
    return 2;
  }
  std::string page = argv[1];
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (ChromiumPath().empty()) {
    std::printf("Debian's chromium is not installed: no figures for the page.\n");
    return 0;
  }
  std::string url = "file://" + page;
  TempDir dir;
  try {
    Memory empty;
    {
      ChromiumSession s(dir / "empty", 1280, 900);
      s.Open("about:blank");
      std::this_thread::sleep_for(std::chrono::seconds(2));
      empty = MemoryOf(s.pid());
    }
    std::vector<double> drawn, ready, load;
    Memory opening;
    for (int i = 0; i < runs; ++i) {
      ChromiumSession s(dir / ("open" + std::to_string(i)), 1280, 900);
      Sampler sampler(s.pid());
      std::vector<double> marks = Open(s, url);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      Memory m = sampler.Stop();
      drawn.push_back(marks[0]);
      ready.push_back(marks[1]);
      load.push_back(marks[2]);
      opening.tree_pss_kb = std::max(opening.tree_pss_kb, m.tree_pss_kb);
      opening.renderer_rss_kb = std::max(opening.renderer_rss_kb, m.renderer_rss_kb);
      opening.renderer_pss_kb = std::max(opening.renderer_pss_kb, m.renderer_pss_kb);
    }
    std::printf("page: %s\n", page.c_str());
    std::printf("opening, median of %d: grid and first screen drawn %.2f s, the whole page read %.2f s, load event %.2f s\n",
                runs, Median(drawn) / 1000, Median(ready) / 1000, Median(load) / 1000);
    std::printf("memory while opening (peak): browser %s (all processes, PSS), the page's renderer %s RSS, %s PSS\n",
                Mb(opening.tree_pss_kb).c_str(), Mb(opening.renderer_rss_kb).c_str(), Mb(opening.renderer_pss_kb).c_str());
    std::printf("memory of the same browser on an empty page: %s (all processes, PSS), renderer %s RSS\n",
                Mb(empty.tree_pss_kb).c_str(), Mb(empty.renderer_rss_kb).c_str());

    ChromiumSession s(dir / "use", 1280, 900);
    s.SetTimeout(600);
    Sampler sampler(s.pid());
    Open(s, url);
    std::istringstream scroll(s.Evaluate(std::string(kScrollThrough) + "(600)"));
    long frames = 0;
    double gap = 0, task = 0;
    scroll >> frames >> gap >> task;
    std::printf("scrolling through every screen, 600 px a frame: %ld frames, longest gap between frames %.1f ms, "
                "longest task %.1f ms\n", frames, gap, task);
    std::string places = s.Evaluate(kPlaces);
    std::istringstream jumps(s.Evaluate(std::string(kJumps) + "(" + places + ")"));
    double median = 0, longest = 0;
    jumps >> median >> longest >> task;
    std::printf("400 jumps to screens, cells and scripts, until the frame that shows them: median %.1f ms, longest %.1f ms, "
                "longest task %.1f ms\n", median, longest, task);
    Memory used = sampler.Stop();
    std::printf("memory after all that (peak): browser %s (all processes, PSS), the page's renderer %s RSS, %s PSS\n",
                Mb(used.tree_pss_kb).c_str(), Mb(used.renderer_rss_kb).c_str(), Mb(used.renderer_pss_kb).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
