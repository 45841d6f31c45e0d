// The check of two folders as check, preview and migrate all give it: the
// entries left unread (LINK-OUTSIDE), what the caller found (SOURCE-GONE),
// the findings of the check itself, and the files the scripts show or read
// that the KELN folder lacks (DATA-MISSING).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "folders.h"

// keln_has tells whether the KELN folder holds a file of that name; by
// default whether keln lists it.
std::vector<Finding> WholeCheck(Brax2Folder& brax2, KelnFolder& keln, ScriptSwitches switches,
                                std::vector<Finding> found = {},
                                std::function<bool(const std::string&)> keln_has = {});
