// WORLD.HTML written as the world is read, one screen, one script and one
// finding at a time, through small render steps: the Header (the page's
// frame, the world's name, the legend and the search), each Screen and each
// Script as compact data, the Findings, and the Grid of placed screens at
// the end. The page's own script draws from that data in the browser only
// what is in view, so a world of any size opens at once. Nothing outside the
// page is fetched, and every name and text of the world reaches the page as
// escaped data, never as markup or script.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "basics/text.h"
#include "findings.h"
#include "html_writer.h"
#include "keln_world.h"
#include "script_state.h"

// One script as the page shows it: the KSC as it lies beside the REF it
// came from (either may be missing).
struct PageScript {
  std::string base;        // "GATE"
  std::string ksc_name;    // "GATE.KSC"; "" when the KELN folder holds none
  std::string_view ksc;    // its bytes
  std::string ref_name;    // "GATE.REF"; "" when the BRAX2 folder holds none
  std::string_view ref;
  // Where REF and KSC lines stand beside each other (LineAnchors), when a
  // fresh conversion of the REF gives the KSC as it lies; else empty.
  std::vector<std::pair<int, int>> anchors;
};

// The screens of MAP.DAT that the world shows nowhere are drawn up to this
// many; the others are listed by record and name.
inline constexpr int kUnplacedPictured = 256;

class WorldPage {
 public:
  // Writes the head of the page and its frame: the Header step.
  WorldPage(ByteSink& out, const Text& world_name);
  // A screen of KMAP.DAT, in KMAP.DAT order, before anything else is given.
  void Screen(const KelnScreenRecord& s);
  // A MAP.DAT record shown nowhere, converted as a KELN screen.
  void UnplacedScreen(const KelnScreenRecord& s);
  void Script(const PageScript& s);
  void Finding(const ::Finding& f);
  // The end of the page. The caller closes or commits the sink.
  void Finish();

 private:
  void Header(const Text& world_name);
  void Legend();
  void ScreenData(const KelnScreenRecord& s, bool placed);
  // A row of the block of names of screens shown nowhere, opened when none
  // is open or the open one is full.
  JsonWriter& UnplacedRow();
  // The findings held as a block of their own.
  void FlushFindings();
  // Ends the blocks that gather rows, before another kind of data.
  void EndBlocks();
  void Grid();
  // After the last screen: the Grid and the page's script, which draws
  // them while the rest of the page is still being read.
  void ScreensDone();
  void NameRuns(JsonWriter& j, const Text& name);

  HtmlWriter html_;
  int scripts_ = 0;
  int unplaced_ = 0;
  bool script_written_ = false;
  // What the grid needs of each placed screen: its number, and the screens
  // its warps lead to.
  std::vector<int> placed_;
  std::set<int> warp_targets_;
  JsonWriter* names_ = nullptr;  // the block of names open, if any
  int names_in_block_ = 0;
  // The findings not yet written; their kinds and files as tables the
  // findings point into.
  struct HeldFinding {
    int numbers[8];  // severity, kind, file, line, screen, x, y, record
    std::string place;
    std::string message;
  };
  std::vector<HeldFinding> findings_;
  std::map<std::string, int> kinds_;
  std::map<std::string, int> files_;
};

// Where the lines of a REF script and of the KSC it became stand beside
// each other, from a conversion's observer: each statement's first REF line
// beside the first KSC line it wrote (closing what the statement before it
// left open included), and each comment or empty line beside its copy.
class LineAnchors : public ScriptObserver {
 public:
  void LineRead(const Text& line) override;
  void StatementTranslated(const Text& statement, const Text& rest) override;
  void JumpBuilt(const Text&, const Text&, const Text&) override {}
  void Written(std::string_view text, bool line_end) override;
  // (REF line, KSC line), both from 1, each pair past the one before.
  const std::vector<std::pair<int, int>>& anchors() const { return anchors_; }

 private:
  void Add(int ref_line, int ksc_line);
  int current_line() const { return lines_ended_ + 1; }
  std::vector<std::size_t> lines_;  // a hash of each REF line read
  std::vector<std::pair<int, int>> anchors_;
  int statement_reads_ = 0;  // REF lines read when the last statement ended
  int first_written_ = 0;    // KSC line of the first write since, 0 for none
  int lines_ended_ = 0;
};
