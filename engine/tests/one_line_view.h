// A line of UTF-8 text (or a few) in a document of its own, and an engine view to lay it out: the
// view's segments and long-line layout driven directly, and a whole line laid out from 0 as the
// view lays out any line short enough, to compare them with.

#ifndef ONE_LINE_VIEW_H
#define ONE_LINE_VIEW_H

// clang-format off
#include "ScintillaInternals.h"
// clang-format on

#include <QByteArray>
#include <QPainter>

#include <memory>

class OneLineView {
public:
    enum class Styles { Kept, None };
    // Style 1 is the default's font 3 points larger, for text with a style change.
    static constexpr int largerStyle = 1;

    OneLineView(const char *family, double points, QPaintDevice *device,
                Styles styles = Styles::Kept)
        : painter(device)
        , surface(Scintilla::Surface::Allocate(0))
        , changes(view)
    {
        if (styles == Styles::None) {
            auto *document = new Scintilla::Document(SC_DOCUMENTOPTION_STYLES_NONE);
            document->AddRef();
            model.pdoc->Release();
            model.pdoc = document;
        }
        surface->Init(&painter);
        surface->SetUnicodeMode(true);
        model.pdoc->SetDBCSCodePage(SC_CP_UTF8);
        // The tab as the editor shows it: a representation advancing to the next stop.
        model.reprs.SetRepresentation("\t", "HT");
        vstyle.SetStyleFontName(STYLE_DEFAULT, family);
        vstyle.styles[STYLE_DEFAULT].size = int(points * SC_FONT_SIZE_MULTIPLIER);
        vstyle.ClearStyles();
        vstyle.SetStyleFontName(largerStyle, family);
        vstyle.styles[largerStyle].size = int((points + 3) * SC_FONT_SIZE_MULTIPLIER);
        Refresh();
        model.pdoc->AddWatcher(&changes, nullptr);
    }
    ~OneLineView() { model.pdoc->RemoveWatcher(&changes, nullptr); }
    OneLineView(const OneLineView &) = delete;
    OneLineView &operator=(const OneLineView &) = delete;

    // The document's text, its styles all 0.
    void SetText(const QByteArray &text)
    {
        Scintilla::Document &doc = *model.pdoc;
        doc.DeleteChars(0, doc.Length());
        doc.InsertString(0, text.constData(), text.size());
    }
    void SetStyle(Sci::Position start, Sci::Position length, int style)
    {
        model.pdoc->StartStyling(start, static_cast<char>(0xff));
        model.pdoc->SetStyleFor(length, static_cast<char>(style));
    }
    // Tab stops every `columns` spaces.
    void SetTabColumns(int columns)
    {
        model.pdoc->tabInChars = columns;
        Refresh();
    }
    // A line's length, without its line end.
    int Length(Sci::Line line = 0) const
    {
        return static_cast<int>(model.pdoc->LineEnd(line) - model.pdoc->LineStart(line));
    }

    // A layout of a line's text and styles, readied as the view readies one, before its
    // positions are set.
    std::unique_ptr<Scintilla::LineLayout> Readied(Sci::Line line = 0) const
    {
        const int n = Length(line);
        const Sci::Position start = model.pdoc->LineStart(line);
        auto ll = std::make_unique<Scintilla::LineLayout>(n + 1);
        const Scintilla::Document &doc = *model.pdoc;
        doc.GetCharRange(ll->chars.Data(), start, n);
        if (doc.Options() & SC_DOCUMENTOPTION_STYLES_NONE)
            ll->styles.Clear(n);
        else
            doc.GetStyleRange(ll->styles.Data(), start, n);
        ll->chars.Set(n, 0);
        ll->styles.Set(n, (n > 0) ? ll->styles[n - 1] : 0);
        ll->numCharsInLine = n;
        ll->numCharsBeforeEOL = n;
        return ll;
    }
    // A line laid out whole, from 0, however long it is.
    std::unique_ptr<Scintilla::LineLayout> Whole(Sci::Line line = 0)
    {
        std::unique_ptr<Scintilla::LineLayout> ll = Readied(line);
        view.segments.LayOutWhole(model, surface.get(), vstyle, ll.get(), Length(line),
                                  model.pdoc->LineStart(line), line);
        return ll;
    }

    // What the view asks of the editor, for one line that is all on screen.
    class Model : public Scintilla::EditModel {
        Sci::Line TopLineOfMain() const override { return 0; }
        Scintilla::Point GetVisibleOriginInMain() const override { return Scintilla::Point(); }
        Sci::Line LinesOnScreen() const override { return 1; }
        Scintilla::Range GetHotSpotRange() const noexcept override { return Scintilla::Range(-1); }
    };

    QPainter painter;
    std::unique_ptr<Scintilla::Surface> surface;
    Model model;
    Scintilla::ViewStyle vstyle;
    Scintilla::EditView view;

private:
    // Tells the view's long-line layout of each change to the text, as the editor does.
    class ChangesToView : public Scintilla::DocWatcher {
    public:
        explicit ChangesToView(Scintilla::EditView &view_)
            : view(view_)
        {
        }
        void NotifyModified(Scintilla::Document *doc, Scintilla::DocModification mh,
                            void *) override
        {
            if (mh.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
                view.longLines.TextChanged(*doc, mh.position, mh.length, mh.linesAdded,
                                           (mh.modificationType & SC_MOD_INSERTTEXT) != 0);
            if (mh.modificationType & SC_MOD_CHANGESTYLE)
                view.longLines.StylesChanged(*doc, mh.position, mh.length);
        }
        void NotifyModifyAttempt(Scintilla::Document *, void *) override {}
        void NotifySavePoint(Scintilla::Document *, void *, bool) override {}
        void NotifyDeleted(Scintilla::Document *, void *) override {}
        void NotifyStyleNeeded(Scintilla::Document *, void *, Sci::Position) override {}
        void NotifyLexerChanged(Scintilla::Document *, void *) override {}
        void NotifyErrorOccurred(Scintilla::Document *, void *, int) override {}

    private:
        Scintilla::EditView &view;
    };

    void Refresh() { vstyle.Refresh(*surface, model.pdoc->tabInChars); }

    ChangesToView changes;
};

#endif
