#include "driver.h"
#include "host_process.h"

int main(int argc, char** argv) { return RunQuillon(CommandLineArguments(argc, argv)); }
