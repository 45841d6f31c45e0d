// page_bench: WORLD.HTML in Debian's headless Chromium, measured as a
// designer uses it: the time from opening the page to the grid and the
// first screen drawn, the browser's memory while it opens and after all
// else, a scroll through every screen and jumps to screens and scripts,
// each with its longest stall.
//
//   page_bench PAGE [RUNS]
//
// Memory is read from /proc after each step: the peak resident set of the
// page's renderer (which the kernel keeps), and the proportional set size
// of the renderer and of all the browser's processes (shared pages divided
// among them) at that moment; the same browser on an empty page gives what
// the browser takes of its own.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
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
  long tree_pss_kb = 0;      // every process of the browser, now
  long renderer_pss_kb = 0;  // the largest renderer, now
  long renderer_peak_kb = 0; // the largest renderer's peak resident set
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

// The browser's process and every process below it.
std::vector<pid_t> TreeOf(pid_t browser) {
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
  std::vector<pid_t> tree;
  for (const auto& [pid, ppid] : parent) {
    pid_t p = pid;
    while (p > 1 && p != browser) p = parent.count(p) ? parent[p] : 0;
    if (p == browser) tree.push_back(pid);
  }
  return tree;
}

// Read between the steps, never during one: reading a process's memory
// map holds it up.
Memory MemoryOf(pid_t browser) {
  Memory m;
  for (pid_t pid : TreeOf(browser)) {
    std::string dir = "/proc/" + std::to_string(pid);
    long pss = Field(dir + "/smaps_rollup", "Pss");
    m.tree_pss_kb += pss;
    std::ifstream cmd(dir + "/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    if (args.find("--type=renderer") != std::string::npos) {
      m.renderer_pss_kb = std::max(m.renderer_pss_kb, pss);
      m.renderer_peak_kb = std::max(m.renderer_peak_kb, Field(dir + "/status", "VmHWM"));
    }
  }
  return m;
}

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

// Places to jump to, spread over the page: screens, cells, and scripts
// (their addresses read from the index, scrolled from top to bottom).
constexpr const char* kPlaces = R"js((async () => {
  const secs = [...document.querySelectorAll('section.screen[data-screen]')];
  const index = document.getElementById('script-index'), named = new Set();
  if (index) index.scrollTop = 0;
  while (index) {
    await new Promise((r) => requestAnimationFrame(r));
    for (const a of index.querySelectorAll('a')) named.add(a.getAttribute('href'));
    if (index.scrollTop + index.clientHeight >= index.scrollHeight - 1) break;
    index.scrollTop += index.clientHeight;
  }
  const scripts = [...named];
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
      std::vector<double> marks = Open(s, url);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      Memory m = MemoryOf(s.pid());
      drawn.push_back(marks[0]);
      ready.push_back(marks[1]);
      load.push_back(marks[2]);
      opening.tree_pss_kb = std::max(opening.tree_pss_kb, m.tree_pss_kb);
      opening.renderer_pss_kb = std::max(opening.renderer_pss_kb, m.renderer_pss_kb);
      opening.renderer_peak_kb = std::max(opening.renderer_peak_kb, m.renderer_peak_kb);
    }
    std::printf("page: %s\n", page.c_str());
    std::printf("opening, median of %d: grid and first screen drawn %.2f s, the whole page read %.2f s, load event %.2f s\n",
                runs, Median(drawn) / 1000, Median(ready) / 1000, Median(load) / 1000);
    std::printf("memory, opened: the page's renderer at most %s resident while opening, %s PSS then; the browser %s "
                "(all processes, PSS)\n",
                Mb(opening.renderer_peak_kb).c_str(), Mb(opening.renderer_pss_kb).c_str(), Mb(opening.tree_pss_kb).c_str());
    std::printf("memory of the same browser on an empty page: renderer %s resident, %s PSS; the browser %s (all "
                "processes, PSS)\n",
                Mb(empty.renderer_peak_kb).c_str(), Mb(empty.renderer_pss_kb).c_str(), Mb(empty.tree_pss_kb).c_str());

    ChromiumSession s(dir / "use", 1280, 900);
    s.SetTimeout(600);
    Open(s, url);
    std::istringstream scroll(s.Evaluate(std::string(kScrollThrough) + "(600)"));
    long frames = 0;
    double gap = 0, task = 0;
    scroll >> frames >> gap >> task;
    std::printf("scrolling through every screen, 600 px a frame: %ld frames, longest gap between frames %.1f ms, "
                "longest task %.1f ms\n", frames, gap, task);
    Memory scrolled = MemoryOf(s.pid());
    std::printf("memory, after the scroll: the page's renderer at most %s resident, %s PSS now\n",
                Mb(scrolled.renderer_peak_kb).c_str(), Mb(scrolled.renderer_pss_kb).c_str());
    std::string places = s.Evaluate(kPlaces);
    std::istringstream jumps(s.Evaluate(std::string(kJumps) + "(" + places + ")"));
    double median = 0, longest = 0;
    jumps >> median >> longest >> task;
    std::printf("400 jumps to screens, cells and scripts, until the frame that shows them: median %.1f ms, longest %.1f ms, "
                "longest task %.1f ms\n", median, longest, task);
    Memory used = MemoryOf(s.pid());
    std::printf("memory, after all that: the page's renderer at most %s resident, %s PSS now; the browser %s (all "
                "processes, PSS)\n",
                Mb(used.renderer_peak_kb).c_str(), Mb(used.renderer_pss_kb).c_str(), Mb(used.tree_pss_kb).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
