/*
 * Drives a browser child process over two pipes, with JSON messages that each end in a NUL byte.
 * The constructor starts the process, attaches to a blank page and stores its session id; the
 * destructor ends and reaps the process. Page operations go through Send, which writes one command
 * and blocks until the reply with the same id arrives. Replies are searched as text rather than
 * parsed, and a screenshot comes back as base64 that is decoded to PNG bytes, which DecodePng can
 * turn into pixels.
 */
#include "headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "test_support.h"

namespace {

std::string Base64Decode(const std::string& in) {
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (char c : in) {
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (v < 0) continue;
    value = (value << 6) | static_cast<unsigned>(v);
    bits += 6;
    // Once 8 bits or more are waiting, the top 8 go out and the rest stay: "TW" gives 19 and 22,
    // so value is 1238 with 12 bits, and 1238 >> 4 is 77, "M".
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string ChromiumPath() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

std::vector<std::string> ChromiumFlags(const std::string& profile_dir) {
  // The tests go from place to place in a page faster than a person does:
  // without the last flag, the browser ignores a page's changes of address
  // beyond 200 in 10 seconds.
  std::vector<std::string> flags = {"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                                    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile_dir,
                                    "--disable-ipc-flooding-protection"};
  // Chromium refuses to start as root with its sandbox on.
  if (geteuid() == 0) flags.push_back("--no-sandbox");
  return flags;
}

ChromiumSession::ChromiumSession(const std::string& profile_dir, int width, int height) {
  int to[2], from[2];
  if (pipe(to) != 0 || pipe(from) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {ChromiumPath()};
  for (const std::string& f : ChromiumFlags(profile_dir)) args.push_back(f);
  args.push_back("--remote-debugging-pipe");
  args.push_back("--window-size=" + std::to_string(width) + "," + std::to_string(height));
  args.push_back("about:blank");
  pid_ = fork();
  if (pid_ == 0) {
    // The browser reads commands from descriptor 3 and answers on 4.
    dup2(to[0], 3);
    dup2(from[1], 4);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 5; fd < 1024; ++fd) close(fd);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(to[0]);
  // Without this, the parent's own copy of the write end would keep the answer pipe open, and read
  // in Send could not report the end of the browser.
  close(from[1]);
  to_browser_ = to[1];
  from_browser_ = from[0];
  // session_ is still empty here, and these two commands address the browser itself; the page
  // commands after them carry the session id.
  std::string created = Send("Target.createTarget", "{\"url\":\"about:blank\"}", false);
  std::string target = JsonStringField(created, "targetId");
  std::string attached = Send("Target.attachToTarget", "{\"targetId\":" + JsString(target) + ",\"flatten\":true}", false);
  session_ = JsonStringField(attached, "sessionId");
  Send("Emulation.setDeviceMetricsOverride", "{\"width\":" + std::to_string(width) + ",\"height\":" +
                                                std::to_string(height) + ",\"deviceScaleFactor\":1,\"mobile\":false}");
}

ChromiumSession::~ChromiumSession() {
  if (to_browser_ >= 0) {
    // Nothing may escape a destructor, and the browser may be gone already or end before it
    // answers.
    try {
      Send("Browser.close", "{}", false);
    } catch (...) {
    }
    close(to_browser_);
  }
  if (from_browser_ >= 0) close(from_browser_);
  if (pid_ > 0) {
    // Gives the browser about 5 seconds (50 waits of 0.1 s) to leave by itself. After the kill,
    // waitpid still has to collect it, or a zombie would remain.
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(100000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string ChromiumSession::Send(const std::string& method, const std::string& params, bool to_page) {
  int id = next_id_++;
  std::string msg = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
  if (to_page && !session_.empty()) msg += ",\"sessionId\":" + JsString(session_);
  msg += "}";
  msg += '\0';
  for (std::size_t done = 0; done < msg.size();) {
    ssize_t n = write(to_browser_, msg.data() + done, msg.size() - done);
    if (n <= 0) throw std::runtime_error("chromium pipe closed");
    done += static_cast<std::size_t>(n);
  }
  // The comma closes the number, so id 1 does not match a reply to id 12. Messages without this
  // start, such as events, are dropped.
  const std::string mark = "{\"id\":" + std::to_string(id) + ",";
  for (;;) {
    std::size_t end;
    while ((end = pending_.find('\0')) != std::string::npos) {
      std::string reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (reply.compare(0, mark.size(), mark) == 0) {
        if (reply.find("\"error\":") != std::string::npos && reply.find("\"result\":") == std::string::npos) {
          throw std::runtime_error(method + ": " + reply);
        }
        return reply;
      }
    }
    // The limit holds for each wait, so messages that arrive in between start it anew.
    pollfd p{from_browser_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms_) <= 0) throw std::runtime_error(method + ": no answer from chromium");
    char buf[65536];
    ssize_t n = read(from_browser_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error(method + ": chromium ended");
    // A read may end in the middle of a message; the rest joins it here, and bytes behind the
    // reply stay for the next Send.
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

void ChromiumSession::Open(const std::string& url) {
  Send("Page.navigate", "{\"url\":" + JsString(url) + "}");
  for (int i = 0; i < 300; ++i) {
    if (Evaluate("document.readyState") == "complete") return;
    usleep(50000);
  }
  throw std::runtime_error("page did not load: " + url);
}

std::string ChromiumSession::Evaluate(const std::string& expression) {
  // String makes the result a JSON string, the only form JsonStringField reads: 3 comes back as
  // "3". The inner await settles a promise first, so its value is turned to text and not the
  // promise object.
  std::string reply = Send("Runtime.evaluate", "{\"expression\":" + JsString("(async()=>String(await (" + expression + ")))()") +
                                                   ",\"returnByValue\":true,\"awaitPromise\":true}");
  if (reply.find("\"exceptionDetails\":") != std::string::npos) {
    throw std::runtime_error("the page threw: " + JsonStringField(reply, "description"));
  }
  return JsonStringField(reply, "value");
}

// Checks up to 20 times a second, with the time of each Evaluate on top; 0 seconds gives false
// without a check. The expression should give a plain value, since !! turns a promise into true
// before it settles.
bool ChromiumSession::WaitFor(const std::string& expression, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (Evaluate("!!(" + expression + ")") == "true") return true;
    usleep(50000);
  }
  return false;
}

void ChromiumSession::Type(const std::string& text) {
  Send("Input.insertText", "{\"text\":" + JsString(text) + "}");
}

void ChromiumSession::Click(double x, double y) {
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    Send("Input.dispatchMouseEvent", "{\"type\":\"" + std::string(type) + "\",\"x\":" + std::to_string(x) +
                                         ",\"y\":" + std::to_string(y) + ",\"button\":\"left\",\"clickCount\":1}");
  }
}

std::string ChromiumSession::Screenshot() {
  return Base64Decode(JsonStringField(Send("Page.captureScreenshot", "{\"format\":\"png\"}"), "data"));
}

std::string JsString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n' || c == '\r') {
      out += c == '\n' ? "\\n" : "\\r";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string JsonStringField(const std::string& json, const std::string& key) {
  std::size_t at = json.find("\"" + key + "\":\"");
  if (at == std::string::npos) return "";
  std::string out;
  // The 4 covers the two quotes of the key, the colon and the opening quote of the value.
  for (std::size_t i = at + key.size() + 4; i < json.size() && json[i] != '"'; ++i) {
    char c = json[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    char e = json[++i];
    if (e == 'n') out += '\n';
    else if (e == 't') out += '\t';
    else if (e == 'u') {
      // The tests read ASCII values only (ids, hashes, numbers).
      unsigned v = static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
      i += 4;
      out += v < 0x80 ? static_cast<char>(v) : '?';
    } else {
      out += e;
    }
  }
  return out;
}

Picture DecodePng(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) throw std::runtime_error("not a PNG");
  // The format must be set before PNG_IMAGE_SIZE, which derives 4 bytes a pixel from it. The row
  // stride 0 below asks for rows without gaps, as ColourAt expects.
  image.format = PNG_FORMAT_RGBA;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) throw std::runtime_error("bad PNG");
  return p;
}

std::string Picture::ColourAt(int x, int y) const {
  // At width 10, the pixel at x 3, y 2 starts at byte (20 + 3) * 4 = 92. x and y must lie inside
  // the picture.
  std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned char>(rgba[at]),
                static_cast<unsigned char>(rgba[at + 1]), static_cast<unsigned char>(rgba[at + 2]));
  return buf;
}
