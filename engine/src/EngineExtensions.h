/** @file EngineExtensions.h The numbers the engine shares with the program that uses it. */

#ifndef ENGINEEXTENSIONS_H
#define ENGINEEXTENSIONS_H

namespace Corvane {

// Lines longer than this many bytes are laid out in part: only their widths, a block at a time,
// and the window in view.
inline constexpr long long PartLayoutLength = 65536;

// Makes room in the document's line index for wParam lines at once: growing, it copies itself
// into a larger one. Later Scintilla's number for the message, SCI_ALLOCATELINES.
inline constexpr unsigned int AllocateLinesMessage = 2089;

// How many bytes from position wParam on lie together in the document's buffer, which keeps its
// text in blocks: SCI_GETRANGEPOINTER gives that many without a copy. A number of the engine's
// own, which Scintilla does not use.
inline constexpr unsigned int ContiguousBytesMessage = 2799;

} // namespace Corvane

#endif
