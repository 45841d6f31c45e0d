// brax2keln preview: WORLD.HTML, one self-contained page that shows the
// KELN world (the grid of screens, every screen in its colours with its hot
// spots, the scripts with their jumps linked) and the findings of the check.
#pragma once

#include <string>
#include <vector>

#include "findings.h"
#include "folders.h"

std::string BuildPreview(const Brax2Folder& brax2, const KelnFolder& keln, const std::vector<Finding>& findings);
