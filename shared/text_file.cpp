#include "text_file.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
}  // namespace

std::size_t StringSource::Read(char* buf, std::size_t n) {
  std::size_t count = std::min(n, data_.size() - pos_);
  if (count != 0) std::memcpy(buf, data_.data() + pos_, count);
  pos_ += count;
  return count;
}

bool TextReader::Fill() {
  if (pos_ < len_) return true;
  if (eof_) return false;
  len_ = source_.Read(buf_, sizeof buf_);
  pos_ = 0;
  if (len_ == 0) eof_ = true;
  return len_ != 0;
}

bool TextReader::AtEnd() { return !Fill() || buf_[pos_] == kCtrlZ; }

Text TextReader::ReadLine() {
  Text line;
  std::size_t kept = 0;
  while (!AtEnd()) {
    // Take the run up to the next CR or Ctrl-Z in one piece.
    const char* start = buf_ + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t run = 0;
    while (run < avail && start[run] != kCr && start[run] != kCtrlZ) ++run;
    if (kept < Text::kMaxLength) {
      std::size_t take = std::min(run, Text::kMaxLength - kept);
      line += std::string_view(start, take);
      kept += take;
    }
    pos_ += run;
    if (pos_ < len_ && buf_[pos_] == kCr) {
      ++pos_;
      if (Fill() && buf_[pos_] == kLf) ++pos_;
      return line;
    }
    // Ctrl-Z or the end of the buffer: AtEnd decides on the next turn.
  }
  return line;
}
