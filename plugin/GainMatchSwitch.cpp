// SPDX-License-Identifier: GPL-3.0-or-later
#include "GainMatchSwitch.h"

// The switch's one copy, lock-free to read; a change is announced to the
// Value's listeners asynchronously, so it may come from any thread.
class GainMatchSwitch::Source final : public juce::Value::ValueSource
{
public:
    juce::var getValue() const override { return isOn(); }

    void setValue (const juce::var& newValue) override
    {
        const bool wanted = static_cast<bool> (newValue);
        if (on.exchange (wanted, std::memory_order_relaxed) != wanted)
            sendChangeMessage (false);
    }

    bool isOn() const noexcept { return on.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> on { true };
};

GainMatchSwitch::GainMatchSwitch()
    : value (new Source()), // the Value owns its source
      source (static_cast<Source&> (value.getValueSource()))
{
}

bool GainMatchSwitch::isOn() const noexcept { return source.isOn(); }

void GainMatchSwitch::set (bool on) { value = on; }
