#include "saving/termination_signals.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int HeldSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read and written by the handler, which may run on any thread: lock-free atomics are safe
// there. The handler writes `pending` before it reads `holders`, and the last holder writes
// `holders` before it reads `pending`, so at least one of the two sees the other and the signal
// is never lost.
std::atomic<int> holders{0};
std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the program as the signal would have without a handler.
void actOn(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onTermination(int signal)
{
    pending.store(signal);
    if (holders.load() == 0)
        actOn(signal);
}

// A handler is needed, rather than blocking the signals while the work goes on: blocking is per
// thread, and the kernel hands a signal to any thread that does not block it, Qt's own threads
// too, whose default action would end the whole program all the same.
void installHandlers()
{
    [[maybe_unused]] static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        for (const int signal : HeldSignals)
            sigaddset(&action.sa_mask, signal);
        action.sa_flags = SA_RESTART;
        for (const int signal : HeldSignals) {
            struct sigaction old {};
            if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
                sigaction(signal, &action, nullptr);
        }
        return true;
    }();
}

} // namespace

TerminationHeldBack::TerminationHeldBack()
{
    installHandlers();
    holders.fetch_add(1);
}

TerminationHeldBack::~TerminationHeldBack()
{
    if (holders.fetch_sub(1) == 1) {
        if (const int signal = pending.exchange(0))
            actOn(signal);
    }
}
