/** @file LongLineLayout.h Lines too long to lay out whole, laid out a window at a time. */

#ifndef LONGLINELAYOUT_H
#define LONGLINELAYOUT_H

#include <memory>
#include <vector>

#include "LineWidths.h"

namespace Scintilla {

class Document;
class EditModel;
class LineLayout;
class SegmentLayout;
class Surface;
class ViewStyle;

/**
 * The layout of lines longer than PartLayoutLength (not wrapped, in UTF-8 or an 8-bit code page,
 * without tab stops of their own): only their widths, a block of about 256 bytes at a time
 * (LineWidths), and the window of whole blocks that drawing, the caret or a hit test needs, laid
 * out from them. A change measures again only the blocks it touched. The widths of a few lines
 * are kept, the most recently used last; any change to them makes a new version, and a window
 * laid out at another version is laid out again.
 */
class LongLineLayout {
public:
    explicit LongLineLayout(SegmentLayout &segments_) noexcept
        : segments(segments_)
    {
    }

    // Whether the line may be laid out in part: whether its layout needs arrays for the whole
    // line is known only once it is laid out.
    bool MayLayOutInPart(const EditModel &model, Sci::Line line) const;
    // Lays the line out in part when it is not wrapped to a width and the view style allows (no
    // end of line shown, no case forced, no background edge, no italics) and returns true;
    // otherwise readies ll, which may have held a window, to lay out the whole line, and returns
    // false.
    bool LayOut(const EditModel &model, Sci::Line line, Surface *surface, const ViewStyle &vstyle,
                LineLayout *ll, int width);
    // Lays out, of a line laid out in part, the whole blocks that hold bytes start to end; a
    // window within the last paint's (the caret's, after a keystroke) is laid out as that one,
    // which the paint that follows then finds made.
    void LayOutWindow(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                      LineLayout *ll, Sci::Position start, Sci::Position end);
    // The same for the blocks under x from left to right.
    void LayOutWindowAtX(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                         LineLayout *ll, double left, double right);
    // What a paint shows of the line, from left, width wide, and a little either side.
    void LayOutView(const EditModel &model, Surface *surface, const ViewStyle &vstyle,
                    LineLayout *ll, double left, double width);

    // Changes to the text and its styles, as the document tells them.
    void TextChanged(const Document &doc, Sci::Position position, Sci::Position length,
                     Sci::Line linesAdded, bool inserted);
    void StylesChanged(const Document &doc, Sci::Position position, Sci::Position length);
    // Every line's widths measured afresh, as after a change to what measuring depends on.
    void Forget();

private:
    struct KeptLine {
        Sci::Line line;
        LineWidths widths;
        // The x range the last paint laid out.
        double viewLeft = 0;
        double viewRight = 0;
    };

    SegmentLayout &segments;
    std::vector<std::unique_ptr<KeptLine>> kept;
    unsigned int version = 0;
    std::unique_ptr<LineLayout> blockLayout; // where a block of line widths is measured

    KeptLine &WidthsOf(const EditModel &model, Sci::Line line, Surface *surface,
                       const ViewStyle &vstyle);
    KeptLine *KeptFor(const LineWidths *widths) noexcept;
    void MeasureBlocks(const EditModel &model, Sci::Line line, Sci::Position start,
                       Sci::Position length, Surface *surface, const ViewStyle &vstyle,
                       std::vector<LineWidths::Blocks::Block> &out);
};

} // namespace Scintilla

#endif
