/** @file SurfaceMeasurement.h What a Qt surface keeps to measure text quickly. */

#ifndef SURFACEMEASUREMENT_H
#define SURFACEMEASUREMENT_H

#include "RightToLeftRuns.h"

class QFont;
class QPaintDevice;
class QString;

namespace Scintilla {

class MeasuredFont;

/**
 * The measurement of text on one surface of the engine's Qt layer, beside QTextLayout: runs in a
 * fixed-pitch font by arithmetic (MeasuredFont), and runs holding right-to-left text as they are
 * drawn (RightToLeftRuns). Fonts are the engine's, each a MeasuredFont.
 */
class SurfaceMeasurement {
public:
    // Measures a run by arithmetic when the font can; false otherwise.
    bool MeasureFixedPitch(QFont *font, QPaintDevice *pd, bool unicode, const char *s, int len,
                           double *positions);
    // The advances the font measures by, in 1/64 pixel (MeasuredFont::Unknown until learned, 0
    // for a character QTextLayout measures), and its own advance; nullptr when it does not.
    const int *KnownAdvances(QFont *font, QPaintDevice *pd, int &ownAdvance);
    // Measures a run holding right-to-left text; false, with nothing set, for any other run.
    bool MeasureRightToLeft(QPaintDevice *pd, const QFont &font, const QString &qs, const char *s,
                            int len, double *positions);
    // Where the caret stands and each character is drawn in a run of UTF-8 holding
    // right-to-left text (RightToLeftRuns::MeasureCarets); false for any other run.
    bool MeasureCarets(QPaintDevice *pd, const QFont &font, bool unicode, const char *s, int len,
                       const double *positions, double *carets, double *lefts);
    // What was kept for the device, forgotten as the surface is released.
    void Forget();

private:
    MeasuredFont *fixedPitch(QFont *font, QPaintDevice *pd);

    int dpi = -1; // the device's resolution, once the measurement asks
    RightToLeftRuns rightToLeft;
};

} // namespace Scintilla

#endif
