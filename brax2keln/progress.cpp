/*
 * Counts the steps of one stage after another, each run as Start, Step for each item and Finish,
 * and draws the bar only if the console takes screen control.
 */
#include "progress.h"


namespace {
constexpr int kBarWidth = 30;
}

Progress::Progress(Console& console) : console_(console), bar_(console.TakesScreenControl()) {}

void Progress::Start(const std::string& stage, std::size_t total) {
  stage_ = stage;
  total_ = total;
  done_ = 0;
  drawn_ = -1;
  if (bar_) Draw();
}

void Progress::Step() {
  ++done_;
  if (bar_) Draw();
}

void Progress::Draw() {
  // An empty stage shows a full bar, which also avoids dividing by zero.
  int filled = total_ == 0 ? kBarWidth : static_cast<int>(done_ * kBarWidth / total_);
  // Redraws only when a cell fills or the stage ends: with 300 steps, every tenth.
  if (filled == drawn_ && done_ != total_) return;
  drawn_ = filled;
  console_.ShowProgress("[" + std::string(static_cast<std::size_t>(filled), '#') +
                        std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + stage_ + " " +
                        std::to_string(done_) + "/" + std::to_string(total_));
}

void Progress::Finish(const std::string& done_line) {
  if (bar_) console_.EndProgress();
  console_.WriteLine(done_line);
}
