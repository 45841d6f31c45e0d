#include <string>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  return RunQuillon(params);
}
