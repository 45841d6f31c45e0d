// brax2keln preview: WORLD.HTML, one self-contained page that shows the
// KELN world (the grid of screens, every screen in its colours with its hot
// spots, the scripts beside the REF lines they came from, with their jumps
// linked) and the findings of the check, written as it is built.
#pragma once

#include <string>
#include <vector>

#include "convert.h"
#include "findings.h"
#include "folders.h"
#include "host/streams.h"

// Writes the page to out (which the caller closes or commits). switches
// are those the scripts were converted with: a KSC that a fresh conversion
// with them gives is shown beside its REF line by line.
void WritePreview(ByteSink& out, const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                  ScriptSwitches switches = {});
// The page as one string.
std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings,
                         ScriptSwitches switches = {});
