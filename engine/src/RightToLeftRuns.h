/** @file RightToLeftRuns.h Runs holding right-to-left text, measured as the editor draws them. */

#ifndef RIGHTTOLEFTRUNS_H
#define RIGHTTOLEFTRUNS_H

#include <QString>
#include <QTextLine>

#include <memory>

class QFont;
class QPaintDevice;
class QTextLayout;

namespace Scintilla {

/**
 * A run of text holding Hebrew, Arabic or any other right-to-left text, measured for a line that
 * runs left to right: in the order it is stored, so that positions grow along the line, and
 * drawn, as Qt lays it out, with its right-to-left parts reversed. Keeps the last run laid out as
 * drawn, as a run's carets are measured just after its widths.
 */
class RightToLeftRuns {
public:
    RightToLeftRuns();
    ~RightToLeftRuns();

    // Whether text holds a right-to-left character: Hebrew, Arabic and the like, or an embedding
    // or override that makes what follows right to left.
    static bool Holds(const QString &qs);
    // The end of each byte of s, the UTF-8 text of qs, as measured in stored order and made to
    // end exactly where Qt draws the run.
    void Measure(QPaintDevice *pd, const QFont &font, const QString &qs, const char *s, int len,
                 double *positions);
    // Where the caret stands before each byte of the run and after its last (carets), and where
    // each character's left side is drawn (lefts; positions give its width); false, with nothing
    // set, for a run without right-to-left text, whose carets are its positions.
    bool MeasureCarets(QPaintDevice *pd, const QFont &font, const char *s, int len,
                       const double *positions, double *carets, double *lefts);
    // Forgets the run kept, as when the device changes.
    void Forget();

private:
    QTextLine drawnRun(QPaintDevice *pd, const QFont &font, const QString &qs);

    std::unique_ptr<QTextLayout> drawn; // the last run laid out as drawn
};

} // namespace Scintilla

#endif
