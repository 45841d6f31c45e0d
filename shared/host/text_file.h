// DOS text files over byte streams: lines end at CR (an LF right after it is
// skipped), Ctrl-Z or the physical end ends the input, a line longer than
// 255 characters keeps its first 255 and the rest of it is skipped.
#pragma once

#include <cstring>
#include <string_view>

#include "basics/path_rules.h"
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

// Writes texts and CR LF line ends to a sink. The bytes are gathered and
// handed on in blocks of 64 KiB: Flush hands on what is gathered, and Close
// flushes before it closes. Bytes not flushed when the writer goes are
// dropped, as a conversion that failed part-way drops its output.
class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(std::string_view s) { Put(s); }
  void WriteLine(std::string_view s) { WriteLine({}, s); }
  // The line first and then s, and its end.
  void WriteLine(std::string_view first, std::string_view s) {
    if (first.size() + s.size() + 2 <= kBlock - held_) {
      PutInRoom(first);
      PutInRoom(s);
      buf_[held_++] = '\r';
      buf_[held_++] = '\n';
      return;
    }
    Put(first);
    Put(s);
    Put("\r\n");
  }
  void Flush() {
    if (held_ == 0) return;
    const std::size_t n = held_;
    held_ = 0;  // dropped, not written twice, when the sink fails
    sink_.Write(buf_, n);
  }
  void Close() {
    Flush();
    sink_.Close();
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  void Put(std::string_view s) {
    if (s.empty()) return;
    if (s.size() > kBlock - held_) {
      Flush();
      if (s.size() >= kBlock) {
        sink_.Write(s);
        return;
      }
    }
    PutInRoom(s);
  }
  void PutInRoom(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(buf_ + held_, s.data(), s.size());
    held_ += s.size();
  }

  ByteSink& sink_;
  char buf_[kBlock];
  std::size_t held_ = 0;
};

// Text with each "\n" as CR LF.
std::string WithCrLf(std::string_view lf_text);

// Host text handed on to a sink with each "\n" written as the host's line
// end: as it is on POSIX, as CR LF on Windows. For the text files a user
// reads beside the console's output (a report, a list).
class HostLineEnds : public ByteSink {
 public:
  using ByteSink::Write;
  explicit HostLineEnds(ByteSink& next) : next_(next) {}
  void Write(const char* data, std::size_t n) override {
    if (kHostPathStyle == PathStyle::kPosix) return next_.Write(data, n);
    next_.Write(WithCrLf(std::string_view(data, n)));
  }
  void Close() override { next_.Close(); }
  std::uint64_t Size() const override { return next_.Size(); }

 private:
  ByteSink& next_;
};
