#pragma once

// Parses the command line, prepares the working directory, creates the windows
// in their order and runs the event loop.
int runParvelo(int argc, char** argv);
