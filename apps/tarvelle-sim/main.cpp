// tarvelle-sim: headless tools for levels and matches.
#include "SimCommandLine.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tarvelle::sim::RunCommandLine(arguments, std::cout, std::cerr);
}
