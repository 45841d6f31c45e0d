// The code and variable translations as their tables define them: "`G"
// behind each plain "$", then one ReplaceAll per row, in table order. The
// tools translate in one scan; the tests and the fuzz targets hold them to
// this form.
#pragma once

#include <random>

#include "basics/text.h"

Text CodesRowByRow(Text s);
Text VariablesRowByRow(Text s);

// A random text of at most 255 characters made of the pieces the tables
// are about (their codes and names, cut short, in mixed case, doubled
// backticks, "$", "&", "s&") and of other characters; about one in eight
// comes near 255 characters.
Text TextOfTablePieces(std::mt19937& random);
