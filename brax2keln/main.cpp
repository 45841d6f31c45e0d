// brax2keln: the whole migration of a BRAX2 world, its check and its picture.
#include <string>
#include <vector>

#include "program.h"

int main(int argc, char** argv) { return RunBrax2keln(std::vector<std::string>(argv + 1, argv + argc)); }
