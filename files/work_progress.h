#pragma once

#include <QtGlobal>

#include <functional>

// Told after each piece of a long read or write how much of it is done; false stops the work.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;
