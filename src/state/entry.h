// The program's entry, for the start-ups that run it; the rest of the
// program's declarations stay in state/qm.h.
#pragma once

// The command line in, the exit code (always 0) out.
int MainQM(int argc, char **argv);
