#include "host/text_file.h"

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
  while (!AtEnd()) {
    // The run up to the next CR, or to a Ctrl-Z in front of it, in one
    // piece; the text keeps its first 255 characters.
    const char* start = buf_ + pos_;
    const std::size_t avail = len_ - pos_;
    const void* cr = std::memchr(start, kCr, avail);
    std::size_t run = cr == nullptr ? avail : static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    if (const void* z = std::memchr(start, kCtrlZ, run)) run = static_cast<std::size_t>(static_cast<const char*>(z) - start);
    line += std::string_view(start, run);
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

std::string WithCrLf(std::string_view lf_text) {
  std::string out;
  out.reserve(lf_text.size() + lf_text.size() / 32);
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
