#pragma once

// While an object of this class lives, SIGTERM, SIGINT and SIGHUP wait for it: work that must
// not be left half done (a save) ends first, and a signal that came meanwhile then ends the
// program as it would have. Outside such work they end the program at once, as ever; a signal
// the program was started to ignore (nohup) stays ignored.
class TerminationHeldBack {
public:
    TerminationHeldBack();
    ~TerminationHeldBack();
    TerminationHeldBack(const TerminationHeldBack &) = delete;
    TerminationHeldBack &operator=(const TerminationHeldBack &) = delete;
};
