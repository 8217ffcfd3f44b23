// Measures Corvane's own open, save, caption update, recent-files record and rename against the
// floors they are judged by, in one run, on files it generates itself. Every sample runs in a
// fresh process, so that no measurement inherits memory another one left mapped. Prints medians,
// ratios and peak memory. Run it from the build folder:
//     ./corvane_bench [--quick] [--only "100 MB"] [--no-gigabytes]
// This file holds main(): it answers a fresh process's request or runs the tables in order.

#include "bench/operations.h"
#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "dialogs/title.h"
#include "platform/application.h"
#include "platform/executable_path.h"

#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // A sample prints its figure for this program to read back, with a decimal point whatever
    // the locale of the user it runs as.
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationTitle(QStringLiteral("Corvane"));
    QTemporaryDir settings;
    SetExecutablePathForTesting(settings.filePath(QStringLiteral("corvane_bench")));

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--sample")) {
        std::printf("%.6f\n", Sample(arguments.value(2), arguments.value(3)));
        return 0;
    }
    if (arguments.value(1) == QLatin1String("--operations")) {
        for (double figure : DocumentOperations(arguments.value(2)))
            std::printf("%.6f ", figure);
        std::printf("\n");
        return 0;
    }
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt > 0 ? arguments.value(onlyAt + 1) : QString();
    const bool gigabytes = !arguments.contains(QStringLiteral("--no-gigabytes"));

    QTemporaryDir folder;
    std::printf("Corvane benchmark: medians of fresh-process samples, milliseconds unless marked\n"
                "Engine: %s\n\n",
                CORVANE_ENGINE_DESCRIPTION);
    OpenSaveRows(folder, quick, only);
    DialogOpenRows(folder, only);
    LongLinesAndLargeFiles(folder, quick, only);
    if (!quick && gigabytes)
        AnySizeRows(folder, only);
    AnyLengthTable(folder, quick, only);
    CodePageRows(folder, quick, only);
    LineCostRows(folder, only);
    SettingsRows(folder, quick, only);
    RecentListRows(folder);
    PrintLegend();
    return 0;
}
