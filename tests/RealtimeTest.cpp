// The audio path must not allocate: this binary counts every heap allocation
// (operator new, and malloc, which JUCE's buffers use) made while a block is
// being processed.

#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void count() noexcept
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__GLIBC__)
// glibc lets the executable interpose the allocator and still reach its own.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

void* malloc (size_t size)
{
    count();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    count();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size)
{
    count();
    return __libc_realloc (p, size);
}
}
#endif

namespace
{
void* allocate (std::size_t size)
{
#if ! defined(__GLIBC__)
    count();
#endif
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
int allocationsWhileProcessing (KelvoEngineProcessor& processor, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    allocations = 0;
    counting = true;
    processor.processBlock (block, midi);
    counting = false;
    return allocations.load();
}

struct Setting
{
    const char* name;
    float impact, tone, audition;
    bool gainMatch;
};

const Setting settings[] = {
    { "neutral", 0, 0, 0, true },
    { "impact and tone, gain match on", 60, -40, 0, true },
    { "gain match off", -70, 30, 0, false },
    { "Impact audition", 20, 0, 1, true },
    { "Tone audition", 20, 0, 2, true },
    { "Delta audition", 20, 0, 3, true },
};
} // namespace

TEST (Realtime, ProcessBlockAllocatesNothingUpToThePreparedSize)
{
    for (const int numChannels : { 2, 1 })
    {
        KelvoEngineProcessor processor;
        if (numChannels == 1)
        {
            ASSERT_TRUE (useMonoLayout (processor));
        }
        processor.prepareToPlay (48000.0, 512);
        auto signal = kickAndBass (48000.0, 20.0, numChannels);

        int start = 0;
        for (const auto& s : settings)
        {
            SCOPED_TRACE (juce::String (s.name) + ", channels: " + juce::String (numChannels));
            setPlain (processor, IDs::impact, s.impact);
            setPlain (processor, IDs::tone, s.tone);
            setPlain (processor, IDs::audition, s.audition);
            setPlain (processor, IDs::range, s.impact > 0 ? 180.0f : 90.0f);
            processor.engine.gainMatchEnabled = s.gainMatch;

            // Block sizes up to the prepared 512, long enough for a gain-match window.
            for (int i = 0; i < 120 && start + 512 <= signal.getNumSamples(); ++i)
            {
                const int n = 1 + (i * 97) % 512;
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), numChannels, start, n);
                ASSERT_EQ (allocationsWhileProcessing (processor, block), 0) << "block of " << n;
                start += n;
            }
        }
    }
}

TEST (Realtime, AnOversizedBlockAllocatesOnceAndThenNeverAgain)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::impact, 60.0f);
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> big (2, 1024);
    big.clear();
    EXPECT_GT (allocationsWhileProcessing (processor, big), 0);
    EXPECT_EQ (allocationsWhileProcessing (processor, big), 0);

    juce::AudioBuffer<float> small (2, 256);
    small.clear();
    EXPECT_EQ (allocationsWhileProcessing (processor, small), 0);
}

TEST (Realtime, RepeatedPreparationWithTheSameSizesAllocatesNothing)
{
    KelvoEngineProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    allocations = 0;
    counting = true;
    processor.prepareToPlay (48000.0, 512);
    counting = false;
    EXPECT_EQ (allocations.load(), 0);
}
