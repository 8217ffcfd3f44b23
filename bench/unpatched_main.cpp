// The engine's measurements with the system's QScintilla, the engine as Debian ships it: the
// benchmark runs this for each sample it takes beside its own engine's.
//     corvane_bench_unpatched --sample <kind> <path>

#include "bench/engine_samples.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    double result = 0;
    if (arguments.value(1) != QLatin1String("--sample") ||
        !EngineSample(arguments.value(2), arguments.value(3), result))
        return 2;
    std::printf("%.6f\n", result);
    return 0;
}
