// A baseline: the findings accepted for now, by their fingerprints, so that
// only findings not in it are reported and count toward the exit code. The
// file is text, a line for each finding, made by check --write-baseline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings.h"

class Baseline {
 public:
  // The baseline of a file's text; false, with the reason in error, when
  // the text is no baseline.
  static bool Parse(std::string_view text, Baseline& out, std::string& error);
  // True when the baseline holds f: each of its lines stands for one
  // finding, so two findings of one fingerprint need two lines.
  bool Take(const Finding& f);
  std::size_t size() const { return fingerprints_.size(); }

 private:
  std::vector<std::uint64_t> fingerprints_;  // in order, once for each line
  std::vector<bool> taken_;                  // by entry of fingerprints_
};

// The first line of a baseline file.
std::string BaselineHeader();
// The line of f in a baseline file: its fingerprint, code and place.
std::string BaselineLine(const Finding& f, const ReportFolders& folders);
