#pragma once
// The program's log sink: the one place where the program writes to
// standard output.

// Installs the sink in the device library. From then on every log line, the
// library's and the program's, is printed as "[<level>] <message>" in the
// order it was logged; before, the library prints lines the same way itself.
void installLogSink();
