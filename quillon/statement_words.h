// The statement in hand while it is translated: its text, its lower-case
// form and its words. The words are views, into the lower-case line or into
// texts the statement keeps for the rest of its translation; one Statement
// serves line after line, made ready for the next by Reset.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "basics/text.h"

// A word of the statement. It views characters that outlive it: the
// statement's own lower-case line, a text the statement keeps (Keep), or a
// literal. A word is never made from a Text directly, whose characters may
// go before the word does: that does not compile.
class Word : public std::string_view {
 public:
  constexpr Word() = default;
  constexpr Word(std::string_view v) : std::string_view(v) {}  // NOLINT: words convert freely
  constexpr Word(const char* s) : std::string_view(s) {}       // NOLINT
  Word(const Text&) = delete;

  char First() const { return empty() ? '\0' : front(); }
  void Clear() { *this = Word(); }
};

// A word against a literal, as the tests of the statement chain compare
// them: the lengths first, then the characters, whose count is known here
// (no call for the comparison).
template <typename W, std::size_t N>
  requires std::is_same_v<W, Word>
bool operator==(const W& w, const char (&literal)[N]) {
  if constexpr (N == 1) {
    return w.empty();
  } else {
    return w.size() == N - 1 && std::memcmp(w.data(), literal, N - 1) == 0;
  }
}

inline Text operator+(const char* a, Word b) { return Text(a) += b; }
inline Text operator+(Word a, const char* b) { return Text(a) += b; }

// Texts kept until the next Reset, at addresses that do not move: blocks
// of them, kept from statement to statement too.
class KeptTexts {
 public:
  std::string_view Keep(const Text& t) {
    const std::size_t block = used_ / kBlock;
    if (block == blocks_.size()) blocks_.push_back(std::make_unique<Text[]>(kBlock));
    Text& slot = blocks_[block][used_ % kBlock];
    ++used_;
    slot = t;
    return slot.view();
  }
  void Clear() { used_ = 0; }

 private:
  static constexpr std::size_t kBlock = 8;
  std::vector<std::unique_ptr<Text[]>> blocks_;
  std::size_t used_ = 0;
};

// The words W[1] to W[50] of a statement (W[0] is unused; missing words
// are empty). A word is changed through Set, which notes it, so that Clear
// has only the words up to the last one changed to empty.
class Words {
 public:
  static constexpr int kCount = 50;

  const Word& operator[](int n) const { return w_[n]; }
  Word& Set(int n) {
    if (n > last_) last_ = n;
    return w_[n];
  }
  // Every word one up (the last is lost), and first in front. The words
  // after last_ are empty and stay so.
  void ShiftUp(Word first) {
    for (int n = last_ < kCount ? last_ : kCount - 1; n >= 1; --n) w_[n + 1] = w_[n];
    w_[1] = first;
    last_ = last_ < kCount ? last_ + 1 : kCount;
  }
  void Clear() {
    for (int n = 1; n <= last_; ++n) w_[n].Clear();
    last_ = 0;
  }

 private:
  Word w_[kCount + 1];
  int last_ = 0;  // the words after this one are empty
};

struct Statement {
  static constexpr int kWords = Words::kCount;

  Statement() = default;
  // The words view the statement's own characters.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Text text;
  Text LowerLine;
  Words W;
  bool OpensIf = false;    // the statement wrote an IF: IfDepth goes up
  bool ImpliedDo = false;  // LowerLine carries an "@do " the text lacks
  bool Shifted = false;    // the word shift moved the words one up

  // t, kept for the rest of the statement, for a word to view.
  Word Keep(const Text& t) { return Word(kept_.Keep(t)); }
  // Ready for the next line: no words, nothing kept, no marks.
  void Reset() {
    W.Clear();
    kept_.Clear();
    OpensIf = ImpliedDo = Shifted = false;
  }

 private:
  KeptTexts kept_;
};
