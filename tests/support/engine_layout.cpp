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
    Scintilla::Range GetHotSpotRange() const noexcept override { return Scintilla::Range(-1); }
};

} // namespace

struct EngineLayout::Engine {
    explicit Engine(QPaintDevice *device)
        : painter(device)
        , surface(Scintilla::Surface::Allocate(0))
    {
    }
    QPainter painter;
    std::unique_ptr<Scintilla::Surface> surface;
    Model model;
    Scintilla::ViewStyle style;
    Scintilla::EditView view;
};

EngineLayout::EngineLayout(const QByteArray &family, double points, QPaintDevice *device,
                           Styles styles)
    : m_engine(std::make_unique<Engine>(device))
{
    Engine &e = *m_engine;
    if (styles == Styles::None) {
        auto *document = new Scintilla::Document(SC_DOCUMENTOPTION_STYLES_NONE);
        document->AddRef();
        e.model.pdoc->Release();
        e.model.pdoc = document;
    }
    e.surface->Init(&e.painter);
    e.surface->SetUnicodeMode(true);
    e.model.pdoc->SetDBCSCodePage(SC_CP_UTF8);
    e.model.reprs.SetRepresentation("\t", "HT");
    e.style.SetStyleFontName(STYLE_DEFAULT, family.constData());
    e.style.styles[STYLE_DEFAULT].size = int(points * SC_FONT_SIZE_MULTIPLIER);
    e.style.ClearStyles();
    e.style.Refresh(*e.surface, e.model.pdoc->tabInChars);
}

EngineLayout::~EngineLayout() = default;

QList<double> EngineLayout::Positions(const QByteArray &line)
{
    Engine &e = *m_engine;
    Scintilla::Document &document = *e.model.pdoc;
    document.DeleteChars(0, document.Length());
    document.InsertString(0, line.constData(), line.size());
    Scintilla::LineLayout layout(int(line.size()) + 1);
    e.view.LayoutLine(e.model, 0, e.surface.get(), e.style, &layout,
                      Scintilla::LineLayout::wrapWidthInfinite);
    QList<double> positions;
    positions.reserve(line.size());
    if (!layout.InPart()) {
        for (qsizetype i = 1; i <= line.size(); ++i)
            positions.append(layout.positions[size_t(i)]);
        return positions;
    }
    // A long line is laid out in part: each window in turn, to its end.
    for (qsizetype i = 1; i <= line.size();) {
        e.view.LayoutWindow(e.model, e.surface.get(), e.style, &layout, i - 1, i);
        for (; i <= layout.windowEnd; ++i)
            positions.append(layout.positions[size_t(i)]);
    }
    return positions;
}

void EngineLayout::SetTabColumns(int columns)
{
    Engine &e = *m_engine;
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
