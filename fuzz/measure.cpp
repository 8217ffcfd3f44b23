// Measures arbitrary bytes as one run of a UTF-8 line, as the editor engine's Qt layer does.
// Property: every byte's position equals, to the bit, what one QTextLayout of the run gives
// (the engine's arithmetic for characters measured alone must add up exactly as QTextLayout
// adds advances). A run holding right-to-left text is drawn reversed in place, so its positions
// only have to grow and end where Qt's run ends. The input's first byte picks the resolution,
// 96 or 192 dpi.

#include "documents/plain_editor.h"
#include "platform/application.h"
#include "tests/support/engine_font.h"
#include "tests/support/engine_measure.h"

#include <Qsci/qsciscintilla.h>

#include <QImage>

#include <cstdlib>

namespace {

struct Measuring {
    QImage device;
    QFont font;
    std::unique_ptr<EngineMeasure> engine;

    Measuring(int dpi, const QFont &memoFont)
        : device(8, 8, QImage::Format_RGB32)
    {
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        engine = std::make_unique<EngineMeasure>(memoFont.family().toUtf8(), memoFont.pointSizeF(),
                                                 &device);
    }
};

Measuring *at96 = nullptr;
Measuring *at192 = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TApplication application(*argc, *argv);
    QsciScintilla memo;
    ConfigurePlainEditor(memo);
    at96 = new Measuring(96, engineFont(memo));
    at192 = new Measuring(192, engineFont(memo));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    Measuring &measuring = (data[0] & 1) ? *at192 : *at96;
    const QByteArray run(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!MeasurementFault(run, measuring.engine->Font(), &measuring.device,
                          measuring.engine->Positions(run))
             .isEmpty())
        std::abort();
    return 0;
}
