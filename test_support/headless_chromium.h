// Debian's Chromium, headless, for the tests of pages the kit writes: a
// session over the DevTools pipe for scripts, clicks, typing and
// screenshots.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The browser the tests use; empty when it is not installed.
std::string ChromiumPath();

// The flags every run takes: headless, no network of its own, a fresh
// profile in profile_dir, no sandbox when running as root.
std::vector<std::string> ChromiumFlags(const std::string& profile_dir);

class ChromiumSession {
 public:
  // Starts the browser with a page of width x height CSS pixels at scale 1.
  ChromiumSession(const std::string& profile_dir, int width, int height);
  ~ChromiumSession();
  ChromiumSession(const ChromiumSession&) = delete;
  ChromiumSession& operator=(const ChromiumSession&) = delete;

  // Opens url and waits until the page is loaded.
  void Open(const std::string& url);
  // The value of a JavaScript expression that gives a string or number (or
  // a promise of one), as text. Throws std::runtime_error with the message
  // of an exception the expression throws.
  std::string Evaluate(const std::string& expression);
  // Waits until expression is true; false when it is not within seconds.
  bool WaitFor(const std::string& expression, int seconds = 30);
  // A mouse click at page coordinates of the viewport.
  void Click(double x, double y);
  // Text typed into the element that has the focus.
  void Type(const std::string& text);
  // How long a command may take before the browser counts as gone.
  void SetTimeout(int seconds) { timeout_ms_ = seconds * 1000; }
  // The browser's process (its renderers are its descendants).
  pid_t pid() const { return pid_; }
  // The viewport as PNG bytes.
  std::string Screenshot();

 private:
  // Sends a command and returns its whole response.
  std::string Send(const std::string& method, const std::string& params, bool to_page = true);
  pid_t pid_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  int next_id_ = 1;
  int timeout_ms_ = 30000;
  std::string session_;
  std::string pending_;
};

// RGBA pixels of a PNG image.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgba;
  // "#rrggbb" of the pixel at x, y.
  std::string ColourAt(int x, int y) const;
};
Picture DecodePng(const std::string& png);

// s as a JavaScript (and JSON) string literal.
std::string JsString(const std::string& s);

// The string value of key in a flat JSON text (the first occurrence), with
// its escapes resolved (a \u escape beyond ASCII reads as "?").
std::string JsonStringField(const std::string& json, const std::string& key);
