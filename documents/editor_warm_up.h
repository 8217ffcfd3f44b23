#pragma once

// Pays, once per program, what only the first document window would otherwise pay as it is
// made and first painted: the engine's first editor, the match of the editors' font, and the
// fallback fonts Qt loads for the first text laid out in it. A throwaway editor is painted
// into an image, never shown. Calls after the first do nothing.
void WarmUpDocumentEditor();
