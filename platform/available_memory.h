#pragma once

#include <QtGlobal>

// How many bytes the machine can still give the program without swapping: the kernel's own
// estimate (MemAvailable). When it cannot be read, as much as a 64-bit program could address.
qint64 AvailableMemory();

// For tests: the figure AvailableMemory() reports from now on; a negative one reads the kernel's
// estimate again.
void SetAvailableMemoryForTesting(qint64 bytes);
