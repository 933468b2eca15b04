// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

StopSignals::StopSignals()
{
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset (&action.sa_mask);
    // Reads and writes under way go on (no EINTR in the framework's file
    // code); the handler is gone after its first call.
    action.sa_flags = static_cast<int> (SA_RESTART | SA_RESETHAND);

    for (size_t i = 0; i < handled.size(); ++i)
        sigaction (handled[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    for (size_t i = 0; i < handled.size(); ++i)
        sigaction (handled[i], &previous[i], nullptr);
}

void StopSignals::record (int signal) noexcept
{
    received.store (signal);
}

void StopSignals::throwIfReceived()
{
    if (const int signal = received.load(); signal != 0)
        throw Stopped { signal };
}

const char* StopSignals::name (int signal) noexcept
{
    switch (signal)
    {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}
