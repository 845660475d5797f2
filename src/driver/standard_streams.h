// Standard input, output and error, made sure of before anything else opens a file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the program
// opens later (a trace, the catalogue) takes its place and receives what is meant for the stream.
void openMissingStandardStreams();
