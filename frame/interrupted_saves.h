#pragma once

// Tells the user, once, of each save that ended with the program in the middle (a crash, a
// power cut): which file may now be part new and part old, and where its old bytes are kept.
// The leftovers of such saves are removed on the way.
void ReportInterruptedSaves();
