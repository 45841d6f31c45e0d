// The state of one quillon run and of the script being converted. One plain
// struct, handed by reference to every step, so a conversion can run in
// memory in a test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "basics/text.h"
#include "host/text_file.h"
#include "statement_words.h"

// Watches one conversion: every REF line read, every statement translated,
// every jump or label built and every piece of KSC written, in order. The
// converter never depends on it; left unset it costs one test of a null
// pointer per event.
class ScriptObserver {
 public:
  virtual ~ScriptObserver() = default;
  virtual void LineRead(const Text& line) = 0;
  // After a statement: as handed to the translator, and what its closing
  // step was left to write (empty when the constructs wrote or dropped
  // everything).
  virtual void StatementTranslated(const Text& statement, const Text& rest) = 0;
  // prefix and target as given to the jump builder, and its result.
  virtual void JumpBuilt(const Text& prefix, const Text& target, const Text& result) = 0;
  // text written to the KSC file; line_end when a line end followed it.
  virtual void Written(std::string_view text, bool line_end) = 0;
};

// What a statement writes while a one-line IF waits for it, held back until
// the statement is done: each line as written and without its indentation.
struct HeldOutput {
  struct Line {
    std::string indented;
    std::string plain;
    bool ended = false;
  };
  std::vector<Line> lines;

  void Add(std::string_view indented, std::string_view plain, bool end) {
    if (lines.empty() || lines.back().ended) lines.emplace_back();
    lines.back().indented += indented;
    lines.back().plain += plain;
    lines.back().ended = end;
  }
};

// A one-line IF that waits for the statement it governs. The outermost is
// written to the KSC file at once, without line end; one that a waiting IF
// governs is held, with the lines its statement wrote before it.
struct WaitingIf {
  HeldOutput::Line fragment;  // the IF text
  HeldOutput before;          // what its statement wrote first ("GB flags, 3")
  std::uint16_t level = 0;    // the open IFs around it: its indentation
};

struct ScriptState {
  // Settings of the run, from the command line.
  bool NoIndent = false;   // "/N": IF structures are not indented
  bool TrimLabels = true;  // no "/T": long labels are trimmed

  // The files of the script being converted.
  std::string ScriptInName;   // REF path, relative to the working directory
  std::string ScriptOutName;  // KSC path
  TextReader* ScriptIn = nullptr;
  TextWriter* ScriptOut = nullptr;

  Text CurrentLine;
  Text LookaheadLine;  // the next statement, handed back by a construct

  // IF bookkeeping of the output.
  std::uint16_t IfDepth = 0;
  enum LineState : std::uint8_t {
    kNoLineOpen,    // no unfinished output line
    kOneLineIf,     // within one statement: the IF construct built a one-line IF
    kFragmentOpen,  // an IF fragment is written without line end and waits
  };
  LineState LineOpen = kNoLineOpen;
  // The one-line IFs that wait for their statement, outermost first, while
  // LineOpen is kFragmentOpen.
  std::vector<WaitingIf> WaitingIfs;
  // Comment and empty lines met while IFs wait: written after them.
  std::vector<Text> HeldComments;
  // The levels of one-line IFs that became blocks around a block IF, lowest
  // first: each is closed by the ENDIF of the block it encloses.
  std::vector<std::uint16_t> OwedEndifs;
  bool LabelLine = false;
  HeldOutput* Held = nullptr;  // set while a governed statement is translated
  ScriptObserver* Observer = nullptr;

  // The variable of the last random assignment and its range of values,
  // for computed jump targets.
  Text JumpVariable;
  std::int32_t JumpRangeLow = 0;
  std::int32_t JumpRangeHigh = 0;

  // The statement being translated, one for every line in turn.
  Statement Work;
  // The script's name as ScriptName found it, and the ScriptInName it was
  // found for.
  mutable std::string ScriptNameOf;
  mutable Text ScriptNameFound;
};

// Ties a script's input and output to s for the life of the scope:
// ScriptIn and ScriptOut point at its reader and writer, and are cleared
// again when it goes.
class ScriptFiles {
 public:
  ScriptFiles(ScriptState& s, ByteSource& in, ByteSink& out) : s_(s), reader_(in), writer_(out) {
    s_.ScriptIn = &reader_;
    s_.ScriptOut = &writer_;
  }
  ~ScriptFiles() {
    s_.ScriptIn = nullptr;
    s_.ScriptOut = nullptr;
  }
  ScriptFiles(const ScriptFiles&) = delete;
  ScriptFiles& operator=(const ScriptFiles&) = delete;

 private:
  ScriptState& s_;
  TextReader reader_;
  TextWriter writer_;
};

// Input and output of the script in hand. Reading past the end gives the
// empty text; failures throw FileError.
inline bool ScriptAtEnd(ScriptState& s) { return s.ScriptIn->AtEnd(); }
inline Text ReadScriptLine(ScriptState& s) {
  Text line = s.ScriptIn->ReadLine();
  if (s.Observer) s.Observer->LineRead(line);
  return line;
}
// One piece of output, with and without its indentation: to the held output
// while a statement is held, otherwise to the KSC file.
inline void PutOutput(ScriptState& s, std::string_view indented, std::string_view plain, bool end) {
  if (s.Held != nullptr) {
    s.Held->Add(indented, plain, end);
  } else {
    if (end) {
      s.ScriptOut->WriteLine(indented);
    } else {
      s.ScriptOut->Write(indented);
    }
    if (s.Observer) s.Observer->Written(indented, end);
  }
}
// Straight to the KSC file: no indentation.
inline void WriteDirect(ScriptState& s, std::string_view text) { PutOutput(s, text, text, false); }
inline void WriteDirectLine(ScriptState& s, std::string_view text = {}) { PutOutput(s, text, text, true); }
// A comment or empty line: held while one-line IFs wait for their
// statement, so that it follows the completed IFs instead of splitting them.
inline void WriteCommentLine(ScriptState& s, const Text& line) {
  if (s.WaitingIfs.empty()) {
    WriteDirectLine(s, line);
  } else {
    s.HeldComments.push_back(line);
  }
}
inline void WriteHeldComments(ScriptState& s) {
  for (const Text& line : s.HeldComments) WriteDirectLine(s, line);
  s.HeldComments.clear();
}
