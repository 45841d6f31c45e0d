// The progress of a migration: a bar redrawn in place on standard error
// when it is a terminal, and one plain line on standard output per stage.
#pragma once

#include <cstddef>
#include <string>

#include "host/console.h"

class Progress {
 public:
  explicit Progress(Console& console);
  void Start(const std::string& stage, std::size_t total);
  void Step();
  // Ends the stage with a line that says what was done.
  void Finish(const std::string& done_line);

 private:
  void Draw();
  Console& console_;
  bool bar_;
  std::string stage_;
  std::size_t total_ = 0;
  std::size_t done_ = 0;
  int drawn_ = -1;
};
