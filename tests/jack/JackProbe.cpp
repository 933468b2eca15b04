// SPDX-License-Identifier: GPL-3.0-or-later
// A JACK client for the Standalone app's test: it plays a tone into every
// input port of the app's client and listens to every output port. It exits
// with 0 once several blocks of sound have come back through the app, with 1
// when none has within the time given, and with 2 when it cannot start.
//
// usage: kelvo_jack_probe APP_CLIENT_NAME SECONDS
// The server is the one JACK_DEFAULT_SERVER names; none is ever started.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Peak level of the tone written to the "tone" port, so a signal that comes back unchanged peaks
// near 0.25, between heardLevel and the upper bound of 4 that process checks.
constexpr float toneLevel = 0.25f;
constexpr double toneHz = 440.0;
constexpr float heardLevel = 0.1f; // a block counts as heard above this peak
// The run succeeds only after this many heard callbacks, not the first one, so a single stray
// block cannot pass the test.
constexpr long blocksWanted = 16;
constexpr double twoPi = 6.283185307179586;

// State shared between main and the JACK process callback; main sets the ports and step before
// activation, and afterwards only the atomic counters are read across threads.
struct Probe
{
    jack_port_t* tone = nullptr;
    jack_port_t* back = nullptr;
    // Phase in radians of the next tone sample; step is the advance per sample, e.g. 2π·440/48000
    // ≈ 0.0576 rad at 48 kHz.
    double phase = 0.0;
    double step = 0.0;
    std::atomic<long> blocks { 0 };
    std::atomic<long> heardBlocks { 0 };
    std::atomic<float> loudest { 0.0f };
};

// Runs on JACK's audio thread once per period: writes the tone and measures the returned signal's
// peak within the same loop, then classifies the block.
int process (jack_nframes_t frames, void* arg) noexcept
{
    auto& probe = *static_cast<Probe*> (arg);
    auto* out = static_cast<float*> (jack_port_get_buffer (probe.tone, frames));
    const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.back, frames));

    float peak = 0.0f;
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        out[i] = toneLevel * static_cast<float> (std::sin (probe.phase));
        // Wrapping with fmod keeps the phase within one cycle, so its precision does not degrade
        // over a long run.
        probe.phase = std::fmod (probe.phase + probe.step, twoPi);
        if (std::isfinite (in[i]))
            peak = std::max (peak, std::abs (in[i]));
        else
            peak = 1.0e9f; // never heard as the tone: fails the range check
    }

    // Counts every callback, heard or not, for the summary line printed at the end.
    probe.blocks.fetch_add (1, std::memory_order_relaxed);
    // JACK sums all connections into the "back" input, so several app outputs can raise the peak
    // above the tone's 0.25; the 4.0 bound allows for that but rejects the 1e9 set for non-finite
    // input.
    if (peak > heardLevel && peak < 4.0f)
        probe.heardBlocks.fetch_add (1, std::memory_order_relaxed);
    if (peak > probe.loudest.load (std::memory_order_relaxed))
        probe.loudest.store (peak, std::memory_order_relaxed);
    return 0;
}

struct ClientCloser
{
    void operator() (jack_client_t* c) const noexcept { jack_client_close (c); }
};

struct PortNames
{
    void operator() (const char** names) const noexcept { jack_free (static_cast<void*> (names)); }
};

std::vector<std::string> portsOf (jack_client_t* client, const std::string& owner, unsigned long flags)
{
    // The pattern "^name:" matches only the ports of the named client. jack_get_ports can return
    // null when nothing matches; the unique_ptr then runs no deleter and the loop below yields an
    // empty list.
    const std::unique_ptr<const char*, PortNames> names (
        jack_get_ports (client, ("^" + owner + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, flags));

    std::vector<std::string> result;
    for (auto** n = names.get(); n != nullptr && *n != nullptr; ++n)
        result.emplace_back (*n);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: kelvo_jack_probe APP_CLIENT_NAME SECONDS\n");
        return 2;
    }

    const std::string app = argv[1];
    const int seconds = std::atoi (argv[2]);

    jack_status_t status {};
    // With JackNoStartServer, opening fails instead of launching a server, and main exits with 2.
    const std::unique_ptr<jack_client_t, ClientCloser> client (
        jack_client_open ("kelvo-jack-probe", JackNoStartServer, &status));
    if (client == nullptr)
    {
        std::fprintf (stderr, "kelvo_jack_probe: no JACK server (status 0x%x)\n", static_cast<unsigned> (status));
        return 2;
    }

    const auto appInputs = portsOf (client.get(), app, JackPortIsInput);
    const auto appOutputs = portsOf (client.get(), app, JackPortIsOutput);
    if (appInputs.empty() || appOutputs.empty())
    {
        std::fprintf (stderr, "kelvo_jack_probe: '%s' has %zu input and %zu output ports\n", app.c_str(),
                      appInputs.size(), appOutputs.size());
        return 2;
    }

    Probe probe;
    // The step is fixed at the server's current sample rate; the tone stays at 440 Hz only while
    // that rate holds.
    probe.step = twoPi * toneHz / jack_get_sample_rate (client.get());
    probe.tone = jack_port_register (client.get(), "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    probe.back = jack_port_register (client.get(), "back", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (probe.tone == nullptr || probe.back == nullptr
        || jack_set_process_callback (client.get(), process, &probe) != 0
        || jack_activate (client.get()) != 0)
    {
        std::fprintf (stderr, "kelvo_jack_probe: cannot register and activate its ports\n");
        return 2;
    }

    // The single tone port fans out to every input of the app.
    for (const auto& input : appInputs)
        if (jack_connect (client.get(), jack_port_name (probe.tone), input.c_str()) != 0)
        {
            std::fprintf (stderr, "kelvo_jack_probe: cannot connect to %s\n", input.c_str());
            return 2;
        }

    // Every output of the app feeds the one "back" port, so a sound from any output counts.
    for (const auto& output : appOutputs)
        if (jack_connect (client.get(), output.c_str(), jack_port_name (probe.back)) != 0)
        {
            std::fprintf (stderr, "kelvo_jack_probe: cannot connect from %s\n", output.c_str());
            return 2;
        }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
    // Polls every 20 ms and stops early once enough blocks are heard. A SECONDS argument that atoi
    // reads as 0 or less sets the deadline at once, so the result rests on what was heard before
    // then.
    while (probe.heardBlocks.load() < blocksWanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Deactivating stops the callbacks before probe, a local that the callback writes, goes out of
    // scope.
    jack_deactivate (client.get());

    const bool heard = probe.heardBlocks.load() >= blocksWanted;
    std::printf ("kelvo_jack_probe: %zu inputs, %zu outputs of '%s'; %ld of %ld blocks came back, loudest peak %.3f\n",
                 appInputs.size(), appOutputs.size(), app.c_str(), probe.heardBlocks.load(), probe.blocks.load(),
                 static_cast<double> (probe.loudest.load()));
    return heard ? 0 : 1;
}
