// A baseline: the findings accepted for now, by their fingerprints, so that
// only findings not in it are reported and count toward the exit code. The
// file is text, a line for each finding, made by check --write-baseline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "findings.h"

class Baseline {
 public:
  // The baseline of a file's text; false, with the reason in error, when
  // the text is no baseline.
  static bool Parse(std::string_view text, Baseline& out, std::string& error);
  // True when the baseline holds f: each of its lines stands for one
  // finding, so two findings of one fingerprint need two lines.
  bool Take(const Finding& f);
  std::size_t size() const { return size_; }

 private:
  std::unordered_map<std::uint64_t, int> counts_;
  std::size_t size_ = 0;
};

// The first line of a baseline file.
std::string BaselineHeader();
// The line of f in a baseline file: its fingerprint, code and place.
std::string BaselineLine(const Finding& f, const ReportFolders& folders);
