// The findings as a SARIF 2.1.0 log, the form code-scanning services and
// editors read: one rule per kind with its help, one result per finding
// with its place relative to the folders given (BRAX2_DIR, KELN_DIR).
#pragma once

#include <memory>

#include "findings.h"

std::unique_ptr<ReportWriter> MakeSarifWriter(const ReportFolders& folders, ReportWriter::Output out);

// A name as a URI path segment: every byte but the unreserved ones
// (letters, digits, "-", ".", "_", "~") as "%XX".
std::string UriSegment(std::string_view name);
// A folder as given as the URI of a base: "old/brax2" gives "old/brax2/",
// "/home/me/brax2" gives "file:///home/me/brax2/", "C:\KELN" gives
// "file:///C:/KELN/". Relative ones are relative to the working directory.
std::string FolderUri(std::string_view folder);
