#pragma once

// The samples by name, one per fresh process (--sample <kind> <path>), and their medians.

#include <QString>
#include <QStringList>

// One sample of the measurement named `kind` on the file at `path`, in this fresh process: a
// figure in milliseconds unless its row says otherwise. An unknown name is fatal.
double Sample(const QString &kind, const QString &path);

// The median of `repetitions` samples, each taken by a fresh process: of this program, or of
// `program` (the one linked against the unpatched engine) when given.
// With `session`, the process runs inside that command (accessible_session.sh).
double Median(const QString &kind, const QString &path, int repetitions,
              const QString &program = QString(), const QStringList &session = {});
