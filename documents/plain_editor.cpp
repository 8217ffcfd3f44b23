#include "documents/plain_editor.h"

#include "documents/plain_keys.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontInfo>

namespace {

QFont memoFont(const QWidget &editor)
{
    // Scintilla sizes fonts in points; 13 pixels is what the character height asks for.
    const qreal points = 13.0 * 72.0 / editor.logicalDpiY();
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(points);
    }
    return font;
}

} // namespace

void ConfigurePlainEditor(QsciScintilla &editor)
{
    editor.setUtf8(true);
    editor.setEolMode(QsciScintilla::EolWindows);
    editor.setWrapMode(QsciScintilla::WrapNone);
    editor.setFont(memoFont(editor));
    editor.setMargins(0);
    // Both scroll bars; the horizontal one follows the longest line seen.
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    editor.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    editor.SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    // A plain editor shows no annotations; shown, the engine would visit every line of a
    // document as it takes it, to size their annotations.
    editor.setAnnotationDisplay(QsciScintilla::AnnotationHidden);
    MakePlainKeys(editor);
}
