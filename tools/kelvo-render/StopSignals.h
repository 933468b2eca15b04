// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <csignal>

// SIGINT, SIGTERM and SIGHUP ask the tool to stop instead of ending it where
// it stands, so that it can remove what it had begun to write. The handler
// only records which signal came; the render asks between blocks and before
// a finished file is renamed into place. A second signal of the same kind
// ends the tool at once, as if this were not there.
class StopSignals
{
public:
    // Where the tool stops for a signal; unwinding removes the temporary files.
    struct Stopped
    {
        int signal;
    };

    StopSignals();
    ~StopSignals();

    static void throwIfReceived();
    static const char* name (int signal) noexcept;

    StopSignals (const StopSignals&) = delete;
    StopSignals& operator= (const StopSignals&) = delete;

private:
    static void record (int signal) noexcept;

    static constexpr std::array<int, 3> handled { SIGINT, SIGTERM, SIGHUP };
    std::array<struct sigaction, handled.size()> previous {};

    // A signal handler can reach nothing but statics, and may touch only
    // lock-free atomics.
    static_assert (std::atomic<int>::is_always_lock_free);
    static inline std::atomic<int> received { 0 };
};
