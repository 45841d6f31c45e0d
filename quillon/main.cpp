#include "host_process.h"
#include "program.h"

int main(int argc, char** argv) { return RunQuillon(CommandLineArguments(argc, argv)); }
