// brax2keln preview: WORLD.HTML, one self-contained page that shows the
// KELN world (the grid of screens, every screen in its colours with its hot
// spots, the scripts beside the REF lines they came from, with their jumps
// linked) and the findings of the check, written as it is built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert.h"
#include "findings.h"
#include "folders.h"
#include "host/streams.h"

class WorldPage;

// The page written while the check runs, so that no list of the findings
// is needed: the head and every screen first, then each finding as it
// comes, then the scripts. switches are those the scripts were converted
// with: a KSC that a fresh conversion with them gives is shown beside its
// REF line by line. The caller closes or commits out.
class PreviewWriter {
 public:
  PreviewWriter(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, ScriptSwitches switches);
  ~PreviewWriter();
  void Add(const Finding& f);
  // The scripts and the end of the page.
  void Finish();

 private:
  std::unique_ptr<WorldPage> page_;
  const Brax2Folder& brax2_;
  const KelnFolder& keln_;
  ScriptSwitches switches_;
};

// The page of a list of findings, written to out.
void WritePreview(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                  ScriptSwitches switches = {});
// The page as one string.
std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                         ScriptSwitches switches = {});
