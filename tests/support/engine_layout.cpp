/*
 * Runs the engine's document, style and view on one line without an editor widget, and reads back
 * where each byte ends. Positions replaces the text and starts a new layout; Insert, Delete, Undo
 * and Redo then change the text, and CurrentPositions lays it out again in that same layout, so
 * Positions has to be called first. ChangesToView passes the text changes on to the view's
 * longLines in between. It is all compiled only when the engine's internals are available to the
 * build.
 */
#ifdef CORVANE_ENGINE_INTERNALS

#include "tests/support/engine_layout.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// In the order the engine's own sources include them.
// clang-format off
#include <Platform.h>
#include <ILoader.h>
#include <ILexer.h>
#include <Scintilla.h>
#include <CharacterSet.h>
#include <Position.h>
#include <IntegerRectangle.h>
#include <UniqueString.h>
#include <SplitVector.h>
#include <Partitioning.h>
#include <RunStyles.h>
#include <ContractionState.h>
#include <CellBuffer.h>
#include <PerLine.h>
#include <KeyMap.h>
#include <Indicator.h>
#include <LineMarker.h>
#include <Style.h>
#include <ViewStyle.h>
#include <CharClassify.h>
#include <Decoration.h>
#include <CaseFolder.h>
#include <Document.h>
#include <UniConversion.h>
#include <Selection.h>
#include <PositionCache.h>
#include <EditModel.h>
#include <MarginView.h>
#include <EditView.h>
// clang-format on

namespace {

// What the view asks of the editor, for one line that is all on screen.
class Model : public Scintilla::EditModel {
    Sci::Line TopLineOfMain() const override { return 0; }
    Scintilla::Point GetVisibleOriginInMain() const override { return Scintilla::Point(); }
    Sci::Line LinesOnScreen() const override { return 1; }
    // An empty range at -1, a position no byte has, so no part of the line counts as a hotspot.
    Scintilla::Range GetHotSpotRange() const noexcept override { return Scintilla::Range(-1); }
};

// Tells the view of each change to the text, as the editor does.
class ChangesToView : public Scintilla::DocWatcher {
public:
    explicit ChangesToView(Scintilla::EditView &view)
        : m_view(view)
    {
    }
    void NotifyModified(Scintilla::Document *doc, Scintilla::DocModification mh, void *) override
    {
        // Other notifications, such as those for styling or those sent before a change, leave the
        // text as it is and are not passed on. The last argument tells an insertion from a
        // deletion.
        if (mh.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
            m_view.longLines.TextChanged(*doc, mh.position, mh.length, mh.linesAdded,
                                         (mh.modificationType & SC_MOD_INSERTTEXT) != 0);
    }
    void NotifyModifyAttempt(Scintilla::Document *, void *) override {}
    void NotifySavePoint(Scintilla::Document *, void *, bool) override {}
    void NotifyDeleted(Scintilla::Document *, void *) override {}
    void NotifyStyleNeeded(Scintilla::Document *, void *, Sci::Position) override {}
    void NotifyLexerChanged(Scintilla::Document *, void *) override {}
    void NotifyErrorOccurred(Scintilla::Document *, void *, int) override {}

private:
    Scintilla::EditView &m_view;
};

} // namespace

struct EngineLayout::Engine {
    explicit Engine(QPaintDevice *device)
        : painter(device)
        , surface(Scintilla::Surface::Allocate(0))
        , changes(view)
    {
    }
    // The order of the members matters, as they are destroyed from the last to the first:
    // `changes` goes before the view it refers to, and the surface before the painter it draws
    // with.
    QPainter painter;
    std::unique_ptr<Scintilla::Surface> surface;
    Model model;
    Scintilla::ViewStyle style;
    Scintilla::EditView view;
    ChangesToView changes;
    std::unique_ptr<Scintilla::LineLayout> layout; // kept from one laying out to the next

    // The end of each byte of the first line as the view places it, laid out by `layout`.
    QList<double> positions();
};

EngineLayout::EngineLayout(const QByteArray &family, double points, QPaintDevice *device,
                           Styles styles)
    : m_engine(std::make_unique<Engine>(device))
{
    Engine &e = *m_engine;
    if (styles == Styles::None) {
        // The new document gets its reference before it replaces the model's own, which is
        // released. This has to come before the code page and the watcher are set, since both
        // belong to whichever document the model holds then.
        auto *document = new Scintilla::Document(SC_DOCUMENTOPTION_STYLES_NONE);
        document->AddRef();
        e.model.pdoc->Release();
        e.model.pdoc = document;
    }
    e.surface->Init(&e.painter);
    e.surface->SetUnicodeMode(true);
    e.model.pdoc->SetDBCSCodePage(SC_CP_UTF8);
    e.model.reprs.SetRepresentation("\t", "HT");
    // ClearStyles copies the default style to the others, so its font and size are set first.
    // Refresh comes last and measures the fonts on the surface, which must be initialised by then.
    // 10.5 points are stored as 1050.
    e.style.SetStyleFontName(STYLE_DEFAULT, family.constData());
    e.style.styles[STYLE_DEFAULT].size = int(points * SC_FONT_SIZE_MULTIPLIER);
    e.style.ClearStyles();
    e.style.Refresh(*e.surface, e.model.pdoc->tabInChars);
    e.model.pdoc->AddWatcher(&e.changes, nullptr);
}

EngineLayout::~EngineLayout()
{
    // The model outlives `changes` and releases the document when it goes; a document tells its
    // watchers of its end, and this one would already be destroyed.
    m_engine->model.pdoc->RemoveWatcher(&m_engine->changes, nullptr);
}

QList<double> EngineLayout::Engine::positions()
{
    const qsizetype length = model.pdoc->LineEnd(0);
    // The infinite width keeps the line from wrapping, so positions grow along a single row.
    view.LayoutLine(model, 0, surface.get(), style, layout.get(),
                    Scintilla::LineLayout::wrapWidthInfinite);
    QList<double> ends;
    ends.reserve(length);
    // Entry 0 is the start of the line and entry i the end of byte i - 1, so reading begins at 1.
    if (!layout->InPart()) {
        for (qsizetype i = 1; i <= length; ++i)
            ends.append(layout->positions[size_t(i)]);
        return ends;
    }
    // A long line is laid out in part: each window in turn, to its end.
    for (qsizetype i = 1; i <= length;) {
        // Asks for the window holding the first byte not yet read: after one ending at 4000, the
        // next call passes 4000 and 4001. Each window must reach at least i, or the outer loop
        // would not advance.
        view.longLines.LayOutWindow(model, surface.get(), style, layout.get(), i - 1, i);
        for (; i <= layout->window.end; ++i)
            ends.append(layout->positions[size_t(i)]);
    }
    return ends;
}

QList<double> EngineLayout::Positions(const QByteArray &line)
{
    Engine &e = *m_engine;
    Scintilla::Document &document = *e.model.pdoc;
    // Both edits enter the undo history, so an Undo beyond the changes made since this call goes
    // back into them.
    document.DeleteChars(0, document.Length());
    document.InsertString(0, line.constData(), line.size());
    // A new layout keeps nothing of the line before; the extra place gives even an empty line some
    // room.
    e.layout = std::make_unique<Scintilla::LineLayout>(int(line.size()) + 1);
    return e.positions();
}

void EngineLayout::Insert(qsizetype position, const QByteArray &bytes)
{
    m_engine->model.pdoc->InsertString(position, bytes.constData(), bytes.size());
}

void EngineLayout::Delete(qsizetype position, qsizetype length)
{
    m_engine->model.pdoc->DeleteChars(position, length);
}

void EngineLayout::Undo()
{
    m_engine->model.pdoc->Undo();
}

void EngineLayout::Redo()
{
    m_engine->model.pdoc->Redo();
}

QByteArray EngineLayout::Text() const
{
    const Scintilla::Document &document = *m_engine->model.pdoc;
    QByteArray text(document.Length(), '\0');
    document.GetCharRange(text.data(), 0, text.size());
    return text;
}

QList<double> EngineLayout::CurrentPositions()
{
    Engine &e = *m_engine;
    // Room for the line to have grown, as the editor's cache asks for.
    const int length = int(e.model.pdoc->LineStart(1));
    if (!e.layout->InPart() && e.layout->capacity < length)
        e.layout->Resize(length);
    return e.positions();
}

bool EngineLayout::InPart() const
{
    // False as well before the first call of Positions, when there is no layout yet.
    return m_engine->layout && m_engine->layout->InPart();
}

void EngineLayout::SetTabColumns(int columns)
{
    Engine &e = *m_engine;
    // The column count lives in the document and the width in pixels in the style, so both are
    // updated. The kept layout is not redone here; Positions makes one with the new stops.
    e.model.pdoc->tabInChars = columns;
    e.style.Refresh(*e.surface, columns);
}

double EngineLayout::TabWidth() const
{
    return m_engine->style.tabWidth;
}

double EngineLayout::SpaceWidth() const
{
    return m_engine->style.styles[STYLE_DEFAULT].spaceWidth;
}

#endif
