// SPDX-License-Identifier: GPL-3.0-or-later
// setStateInformation with arbitrary bytes. The seed corpus holds saved
// states, so mutations of valid blobs (values, IDs, tags, lengths) are
// explored as well as noise.
//
// After every input each parameter lies in its range; a malformed blob (too
// short, wrong magic, length below 1, text not well-formed UTF-8, not
// well-formed XML, root tag other than "Parameters" in any letter case) leaves
// every value as it was; and the state saved after the input loads back to the
// same values. Well-formed UTF-8 is judged by iconv and well-formed XML by
// expat, neither of which the plug-in uses.

#include "FuzzSupport.h"

#include <expat.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using namespace kelvo::fuzz;

constexpr juce::uint32 magic = 0x21324356; // "VC2!"

// Well-formed UTF-8, as the C library's converter reads it: no overlong
// forms, surrogates or code points past U+10FFFF.
bool isWellFormedUtf8 (const char* text, size_t size)
{
    static const iconv_t converter = iconv_open ("UTF-32LE", "UTF-8");
    iconv (converter, nullptr, nullptr, nullptr, nullptr);

    std::vector<char> wide (4 * size + 4);
    auto* in = const_cast<char*> (text);
    auto* out = wide.data();
    size_t inLeft = size, outLeft = wide.size();
    return iconv (converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t> (-1);
}

// The root element's name when expat, a strict parser of its own, reads the
// text as well-formed XML; nothing otherwise.
std::optional<juce::String> rootOfWellFormedXml (const char* text, size_t size)
{
    struct Root
    {
        juce::String name;
        bool seen = false;
    } root;

    const auto parser = std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> (XML_ParserCreate ("UTF-8"), &XML_ParserFree);
    if (parser == nullptr)
        std::abort();

    XML_SetUserData (parser.get(), &root);
    XML_SetStartElementHandler (parser.get(), [] (void* data, const XML_Char* name, const XML_Char**)
    {
        auto& r = *static_cast<Root*> (data);
        if (! std::exchange (r.seen, true))
            r.name = juce::String::fromUTF8 (name);
    });

    if (XML_Parse (parser.get(), text, static_cast<int> (size), XML_TRUE) != XML_STATUS_OK)
        return std::nullopt;
    return root.name;
}

// An independent reading of the blob format: is this blob to be ignored?
bool isMalformed (const uint8_t* data, size_t size)
{
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return true;

    const auto length = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (data + 4));
    if (length < 1)
        return true;

    // The text ends at its first NUL.
    const auto text = reinterpret_cast<const char*> (data + 8);
    const auto textSize = strnlen (text, juce::jmin (size - 8, static_cast<size_t> (length)));
    if (! isWellFormedUtf8 (text, textSize))
        return true;

    const auto root = rootOfWellFormedXml (text, textSize);
    return ! root.has_value() || ! root->equalsIgnoreCase ("Parameters");
}

// Every parameter away from its default, so that an ignored blob is told
// apart from one that reset values.
void setStartingValues (KelvoEngineProcessor& processor)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.3f);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return -1;

    static KelvoEngineProcessor processor;
    setStartingValues (processor);
    const auto before = plainValues (processor);

    processor.setStateInformation (data, static_cast<int> (size));
    requireParametersInRange (processor);

    if (isMalformed (data, size))
    {
        const auto after = plainValues (processor);
        require (after == before, [&] { return "a malformed blob changed parameters: " + differences (before, after); });
    }

    // Whatever was loaded saves and restores to the same values.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto loaded = plainValues (processor);
    setStartingValues (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const auto restored = plainValues (processor);
    require (restored == loaded,
             [&]
             {
                 return "the saved state does not restore the loaded values: " + differences (loaded, restored)
                        + "\nsaved: " + juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8,
                                                                 static_cast<int> (saved.getSize()) - 8);
             });

    return 0;
}
