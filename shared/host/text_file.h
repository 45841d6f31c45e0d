// DOS text files over byte streams: lines end at CR (an LF right after it is
// skipped), Ctrl-Z or the physical end ends the input, a line longer than
// 255 characters keeps its first 255 and the rest of it is skipped.
#pragma once

#include <cstring>
#include <string_view>

#include "basics/text.h"
#include "host/streams.h"

class TextReader {
 public:
  explicit TextReader(ByteSource& source) : source_(source) {}
  // True when no character is left or the next one is Ctrl-Z.
  bool AtEnd();
  // The next line; the empty text at the end of the input.
  Text ReadLine();

 private:
  bool Fill();
  ByteSource& source_;
  char buf_[65536];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
};

// Writes texts and CR LF line ends to a sink.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}
  void Write(std::string_view s) { sink_.Write(s); }
  void WriteLine(std::string_view s) { WriteLine({}, s); }
  // The line first and then s, and its end.
  void WriteLine(std::string_view first, std::string_view s) {
    // A line of a text's length goes to the sink in one piece with its end.
    if (first.size() + s.size() <= Text::kMaxLength) {
      char line[Text::kMaxLength + 2];
      if (!first.empty()) std::memcpy(line, first.data(), first.size());
      if (!s.empty()) std::memcpy(line + first.size(), s.data(), s.size());
      const std::size_t n = first.size() + s.size();
      line[n] = '\r';
      line[n + 1] = '\n';
      sink_.Write(line, n + 2);
      return;
    }
    sink_.Write(first);
    sink_.Write(s);
    sink_.Write("\r\n", 2);
  }
  void Close() { sink_.Close(); }

 private:
  ByteSink& sink_;
};
