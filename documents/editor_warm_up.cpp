#include "documents/editor_warm_up.h"

#include "documents/memo.h"
#include "documents/plain_editor.h"

#include <QPixmap>

#include <utility>

void WarmUpDocumentEditor()
{
    static bool warm = false;
    if (std::exchange(warm, true))
        return;
    TMemo editor;
    ConfigurePlainEditor(editor);
    editor.resize(435, 300);
    const QByteArray line = "The first line.";
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(line.size()),
                         line.constData());
    // A pixmap has the screen's resolution, so the fonts loaded are the window's own.
    QPixmap image(editor.size());
    editor.render(&image);
}
