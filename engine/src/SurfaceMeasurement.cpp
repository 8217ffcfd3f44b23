/** @file SurfaceMeasurement.cpp What a Qt surface keeps to measure text quickly. */

#include "SurfaceMeasurement.h"

#include "MeasuredFont.h"

#include <QPaintDevice>

namespace Scintilla {

// The font, when it measures by arithmetic at the device's resolution.
MeasuredFont *SurfaceMeasurement::fixedPitch(QFont *font, QPaintDevice *pd)
{
    if (!font)
        return nullptr;
    MeasuredFont *measured = static_cast<MeasuredFont *>(font);
    // Asking the device costs more than measuring a short run: once a surface.
    if (dpi < 0)
        dpi = pd ? pd->logicalDpiY() : 0;
    return measured->fixedPitch(pd, dpi) ? measured : nullptr;
}

bool SurfaceMeasurement::MeasureFixedPitch(QFont *font, QPaintDevice *pd, bool unicode,
                                           const char *s, int len, double *positions)
{
    MeasuredFont *measured = fixedPitch(font, pd);
    return measured && measured->measure(pd, s, len, unicode, positions);
}

const int *SurfaceMeasurement::KnownAdvances(QFont *font, QPaintDevice *pd, int &ownAdvance)
{
    MeasuredFont *measured = fixedPitch(font, pd);
    if (!measured)
        return nullptr;
    ownAdvance = measured->ownAdvance();
    return measured->basicAdvances();
}

bool SurfaceMeasurement::MeasureRightToLeft(QPaintDevice *pd, const QFont &font, const QString &qs,
                                            const char *s, int len, double *positions)
{
    if (!RightToLeftRuns::Holds(qs))
        return false;
    rightToLeft.Measure(pd, font, qs, s, len, positions);
    return true;
}

bool SurfaceMeasurement::MeasureCarets(QPaintDevice *pd, const QFont &font, bool unicode,
                                       const char *s, int len, const double *positions,
                                       double *carets, double *lefts)
{
    return unicode && rightToLeft.MeasureCarets(pd, font, s, len, positions, carets, lefts);
}

void SurfaceMeasurement::Forget()
{
    dpi = -1;
    rightToLeft.Forget();
}

} // namespace Scintilla
