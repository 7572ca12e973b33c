// The window program's start: its command line, the folders, then the main
// window.
#pragma once

#include <string>
#include <vector>

#include "ui/platform/program.h"

using WindowCommandLine = plat::CommandLine;

// arguments as the program received them, the program first, as text.
WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& arguments);

// The whole program: returns its exit status. Help and version are printed
// without opening a display.
int runWindowProgram(int argc, char** argv);
