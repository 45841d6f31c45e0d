// The text and path operations of the library on arbitrary texts: search
// and replace, words, numbers, the code and variable translations, map
// numbers and the path helpers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "basics/codes.h"
#include "basics/map_number.h"
#include "basics/path_rules.h"
#include "basics/text.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "host/host_fs.h"
#include "host/screen.h"
#include "host/text_file.h"
#include "jump.h"
#include "map_file.h"
#include "memory_script.h"
#include "script_state.h"
#include "tables_by_rows.h"
#include "world_file.h"
#include "write_coloured.h"
#include "writer.h"

#include "quillon/program.h"
#include "worldhop/program.h"

namespace {

Text TakeText(FuzzedDataProvider& in) { return Text(in.ConsumeRandomLengthString(300)); }

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Text s = TakeText(in);
  Text pattern = TakeText(in);
  Text replacement = TakeText(in);

  Text replaced = s;
  ReplaceAll(replaced, pattern.view(), replacement.view());
  // The rule's contract: with a replacement that holds no exact copy of the
  // pattern, nothing of the pattern is left in exact case.
  if (!pattern.empty() && replacement.view().find(pattern.view()) == std::string_view::npos &&
      replaced.size() < Text::kMaxLength) {
    Check(replaced.view().find(pattern.view()) == std::string_view::npos);
  }
  (void)SubText(s, in.ConsumeIntegral<long>(), in.ConsumeIntegral<long>());
  Text cut = s;
  DeleteText(cut, in.ConsumeIntegral<long>(), in.ConsumeIntegral<long>());
  Check(cut.size() <= s.size());
  InsertText(cut, pattern.view(), in.ConsumeIntegral<long>());
  (void)PosOf(pattern.view(), s);

  std::size_t n = in.ConsumeIntegralInRange<std::size_t>(1, 255);
  Text word = WordAt(s, pattern.view().substr(0, 1), n);
  Check(word.size() <= s.size());
  (void)WordAt(s, " ", n);

  (void)TextToInt(s);
  (void)FormatThousands(in.ConsumeIntegral<std::int32_t>());
  const std::int32_t number = in.ConsumeIntegral<std::int32_t>();
  Check(TextToInt(IntToText(number)) == number);
  Text upper = UpCaseText(s);
  Check(UpCaseText(upper) == upper);
  Text blanks = s;
  TrimBlanks(blanks);
  Check(blanks.First() != ' ' && blanks.Last() != ' ');
  (void)TrimLeftChar(s, replacement.First());
  (void)TrimRightChar(s, replacement.First());

  // The scans give what the tables' rows give one after another.
  Check(TranslateCodes(s) == CodesRowByRow(s));
  Check(TranslateVariables(s) == VariablesRowByRow(s));
  (void)TranslateMapNumber(s);
  (void)TranslateMapNumber(in.ConsumeIntegral<std::int32_t>());

  std::string path = in.ConsumeRandomLengthString(200);
  std::string cwd = "/" + in.ConsumeRandomLengthString(200);
  PathParts parts = SplitPath(path);
  Check(parts.dir.size() <= 67 && parts.name.size() <= 8 && parts.ext.size() <= 4);
  std::string expanded = ExpandPath(path, cwd);
  Check(!expanded.empty() && expanded[0] == '/');
  (void)RelativePath(path, cwd);
  (void)RelativePath(expanded, cwd);
  (void)FileNameOf(path);
  (void)IsValidDosName(path);
  (void)MatchesDosPattern(s, pattern);

  // The command-line helpers of the tools.
  InputPatternParts typed = ParseInputPattern(path);
  Check(typed.InputPattern.size() <= 12);
  std::string tidy = TidyDirectory(path);
  Check(!tidy.empty() && tidy.back() == '/');

  // The label and colour helpers of worldhop, and its coloured writer.
  Text fitted = FitLabel(pattern, s);
  Check(fitted.size() <= Text::kMaxLength);
  Check(FixColourCodes(s).size() == s.size());
  MemoryScreen screen(in.ConsumeBool());
  WriteColoured(screen, s);

  // The jump builder with any remembered range: a computed target writes
  // one line per value, never more than 256.
  MemoryScript script("", path);
  ScriptState& state = script.s;
  state.TrimLabels = in.ConsumeBool();
  state.NoIndent = in.ConsumeBool();
  state.IfDepth = in.ConsumeIntegral<std::uint16_t>();
  state.JumpVariable = replacement;
  state.JumpRangeLow = in.ConsumeIntegral<std::int32_t>();
  state.JumpRangeHigh = in.ConsumeIntegral<std::int32_t>();
  (void)BuildJump(state, pattern, s);
  Check(script.out().size() <= 257u * 258u);
  (void)QuoteText(s);
  (void)DropLeadingZero(s);
  Text lowered = s;
  LowerCaseText(lowered);
  for (std::size_t i = 0; i < s.size(); ++i) Check(lowered[i] == LowCaseChar(s[i]));
  (void)IndentText(state, s);
  return 0;
}
