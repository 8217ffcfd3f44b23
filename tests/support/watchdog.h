#pragma once

#include <csignal>
#include <cstdlib>
#include <unistd.h>

// Ends the test with a failure, instead of hanging it, if it is still running after `seconds`.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
    {
        std::signal(SIGALRM, [](int) {
            const char message[] = "FAIL: blocked (the watchdog's time ran out)\n";
            [[maybe_unused]] const auto written = ::write(2, message, sizeof message - 1);
            std::_Exit(1);
        });
        ::alarm(seconds);
    }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
};
