// SPDX-License-Identifier: GPL-3.0-or-later
// The audio path must not allocate: this binary counts every heap allocation
// (operator new in its plain and aligned forms, and the C allocator's malloc,
// calloc, realloc and aligned forms, which JUCE's buffers and SIMD code use)
// made while a block is being processed.

#include "support/ProcessorFixture.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);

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

void* memalign (size_t alignment, size_t size)
{
    count();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    count();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** p, size_t alignment, size_t size)
{
    count();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *p = __libc_memalign (alignment, size);
    return *p != nullptr || size == 0 ? 0 : ENOMEM;
}

void* valloc (size_t size)
{
    count();
    return __libc_valloc (size);
}

void* pvalloc (size_t size)
{
    count();
    return __libc_pvalloc (size);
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

// For over-aligned types, such as a SIMD buffer.
void* allocate (std::size_t size, std::align_val_t alignment)
{
#if ! defined(__GLIBC__)
    count();
#endif
    // aligned_alloc wants a size that is a whole number of alignments.
    const auto a = static_cast<std::size_t> (alignment);
    if (void* p = std::aligned_alloc (a, std::max<std::size_t> (a, (size + a - 1) / a * a)))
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
void* operator new (std::size_t size, std::align_val_t alignment) { return allocate (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocate (size, alignment); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
// With `bypassed`, the block goes the way a host's bypass sends it.
int allocationsWhileProcessing (KelvoEngineProcessor& processor, juce::AudioBuffer<float>& block, bool bypassed = false)
{
    juce::MidiBuffer midi;
    allocations = 0;
    counting = true;
    if (bypassed)
        processor.processBlockBypassed (block, midi);
    else
        processor.processBlock (block, midi);
    counting = false;
    return allocations.load();
}

struct Setting
{
    const char* name;
    float impact, tone, audition;
    bool gainMatch;
    double seconds; // at least this much audio
};

// The gain match's level window lasts 4 s: one setting runs past its close.
const Setting settings[] = {
    { "neutral", 0, 0, 0, true, 0.5 },
    { "impact and tone, gain match on", 60, -40, 0, true, 4.5 },
    { "gain match off", -70, 30, 0, false, 0.5 },
    { "Impact audition", 20, 0, 1, true, 0.5 },
    { "Tone audition", 20, 0, 2, true, 0.5 },
    { "Delta audition", 20, 0, 3, true, 0.5 },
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
            processor.setGainMatch (s.gainMatch);
            const float matchTarget = KelvoProcessorProbe (processor.getEngine()).matchTarget();

            // Block sizes up to the prepared 512.
            const int end = start + static_cast<int> (s.seconds * 48000.0);
            ASSERT_LE (end + 512, signal.getNumSamples());
            for (int i = 0; start < end; ++i)
            {
                const int n = 1 + (i * 97) % 512;
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), numChannels, start, n);
                ASSERT_EQ (allocationsWhileProcessing (processor, block), 0) << "block of " << n;
                start += n;
            }

            if (s.seconds > 4.0)
            {
                EXPECT_NE (KelvoProcessorProbe (processor.getEngine()).matchTarget(), matchTarget) << "a level window closed";
            }
        }
    }
}

TEST (Realtime, TheHostsBypassAllocatesNothingUpToThePreparedSize)
{
    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE ("channels: " + juce::String (numChannels));
        KelvoEngineProcessor processor;
        if (numChannels == 1)
        {
            ASSERT_TRUE (useMonoLayout (processor));
        }
        setPlain (processor, IDs::impact, 60.0f);
        setPlain (processor, IDs::tone, -40.0f);
        processor.prepareToPlay (48000.0, 512);
        auto signal = kickAndBass (48000.0, 2.0, numChannels);

        // Runs of five blocks in and out of bypass: fades out and in, some
        // spread over short blocks, and the input passed through between.
        for (int i = 0, start = 0; start + 512 <= signal.getNumSamples(); ++i)
        {
            const int n = 1 + (i * 97) % 512;
            const bool bypassed = (i / 5) % 2 == 1;
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), numChannels, start, n);
            ASSERT_EQ (allocationsWhileProcessing (processor, block, bypassed), 0) << "block " << i << " of " << n;
            start += n;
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

    // A fade of the host's bypass keeps the block's input as well.
    EXPECT_GT (allocationsWhileProcessing (processor, big, true), 0);
    EXPECT_EQ (allocationsWhileProcessing (processor, big, true), 0);
    EXPECT_EQ (allocationsWhileProcessing (processor, big), 0);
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
