#pragma once

// Laying out one line as the editor engine's view does, to read each byte's position to the
// bit. Only with the engine built from source: it needs the engine's own headers, which are
// kept to engine_layout.cpp (their macros clash with QsciScintillaBase's names).

#include <QByteArray>
#include <QList>

#include <memory>

class QPaintDevice;

// One line of UTF-8 text in a document of its own, laid out by the engine's view in the
// engine's font made from `family` and `points`, on `device`, with the tab shown as the editor
// shows it (a representation of its own, advancing to the next tab stop). The document keeps
// styles, as the engine's default one does, or none, as every document's editor makes it.
class EngineLayout {
public:
    enum class Styles { Kept, None };
    EngineLayout(const QByteArray &family, double points, QPaintDevice *device,
                 Styles styles = Styles::Kept);
    ~EngineLayout();
    EngineLayout(const EngineLayout &) = delete;
    EngineLayout &operator=(const EngineLayout &) = delete;

    // The end of each byte of `line`, as the view places it.
    QList<double> Positions(const QByteArray &line);

    // Changes to the text laid out last, told to the view as the editor tells it, and the end of
    // each byte of the text as it now is, laid out by the layout kept from before: a long line's
    // layout follows each change rather than being made afresh.
    void Insert(qsizetype position, const QByteArray &bytes);
    void Delete(qsizetype position, qsizetype length);
    void Undo();
    void Redo();
    QByteArray Text() const;
    QList<double> CurrentPositions();
    // Whether the line is laid out in part.
    bool InPart() const;

    // Tab stops every `columns` spaces; 8 unless set.
    void SetTabColumns(int columns);
    // The distance between tab stops the view uses, and the width it gives a lone space.
    double TabWidth() const;
    double SpaceWidth() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
