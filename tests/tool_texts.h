// The fixed texts of the tools as the end-to-end tests expect them on
// standard output: banners and usage texts.
#pragma once

#include <string>

// Tests put the expected output directly after this text, so the blank line at its end belongs to
// the banner. Every space and line end counts, as outputs are compared whole.
inline const std::string kQuillonBanner =
    "\nQUILLON.EXE  --  Converts REF scripts to KSC scripts.\n"
    "Version 1. Part of the BRAX2 to KELN migration kit.\n\n";
// Expected after the banner when the tool gets no parameters. The literals join into one string
// without separators, so each line needs its own "\n".
inline const std::string kQuillonUsage =
    "Usage: QUILLON <input file> [/T] [/N]\n\n"
    " <input file> = REF script (default extension is .REF).\n"
    "         [/N] = Don't indent IF structures.\n"
    "         [/T] = Don't trim long label names to less than 8 characters.\n\n"
    " QUILLON accepts wildcards for multiple compilations.\n"
    "    eg.  QUILLON.EXE *.*   (convert all files in current directory)\n\n"
    "For more help, please see QUILLON.DOC.\n";

inline const std::string kWorldhopBanner =
    "\n"
    "WORLDHOP.EXE  --  Version 1. Made for the BRAX2 to KELN migration kit.\n"
    "Converts Brax2 worlds to +KELN+ format.\n"
    "\n";
// The doubled backslash in the last example stands for a single one in the output.
inline const std::string kWorldhopUsage =
    "Usage : WORLDHOP.EXE [B2_world_path] [New_KELN_world_path] [/Y]\n"
    "\n"
    "          [B2_world_path]    Location of WORLD.DAT and MAP.DAT (in B2 format)\n"
    "    [New_KELN_world_path]    Where to create the Keln output world.\n"
    "                     [/Y]    Forces overwriting of old Keln world.\n"
    "\n"
    "    Examples:  WORLDHOP.EXE\n"
    "               WORLDHOP.EXE \\BRAX2\n";
