#include "StateReader.h"

#include "NumberText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr int headerBytes = 8; // magic number, then the text's length

// Well-formed UTF-8 as Unicode defines it (no overlong forms, no surrogates,
// nothing past U+10FFFF), up to the first NUL. JUCE's own check lets the
// first two through; its reader then steps past the end of such a sequence
// or keeps a stray byte, and a state saved after loading it is not UTF-8.
bool isWellFormedUtf8 (const juce::uint8* text, int size) noexcept
{
    for (int i = 0; i < size && text[i] != 0;)
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The sequence's length, and the range its second byte must lie in.
        int length = 0;
        juce::uint8 lowest = 0x80, highest = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) length = 2;
        else if (lead == 0xe0) { length = 3; lowest = 0xa0; }
        else if (lead == 0xed) { length = 3; highest = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) length = 3;
        else if (lead == 0xf0) { length = 4; lowest = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
        else if (lead == 0xf4) { length = 4; highest = 0x8f; }
        else return false;

        if (length > size - i || text[i + 1] < lowest || text[i + 1] > highest)
            return false;

        for (int k = 2; k < length; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

// Text JUCE's reader may be given. Blobs too short to carry text, or whose
// length is below 1, are left to getXmlFromBinary, which refuses them.
bool hasReadableText (const void* data, int sizeInBytes) noexcept
{
    if (sizeInBytes <= headerBytes)
        return true;

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length < 1)
        return true;

    const auto* text = static_cast<const juce::uint8*> (data) + headerBytes;
    const auto size = juce::jmin (sizeInBytes - headerBytes, length);

    if (! isWellFormedUtf8 (text, size))
        return false;

    // The reader can loop for ever on a processing instruction inside the
    // document; a saved state has none after its header.
    for (int i = 2; i + 1 < size && text[i] != 0; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;

    return true;
}

// Two values for one attribute make the text not well-formed XML; the tree
// would load one of them and save the other.
bool hasDuplicateAttribute (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        for (int j = i + 1; j < element.getNumAttributes(); ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (auto* child : element.getChildIterator())
        if (hasDuplicateAttribute (*child))
            return true;

    return false;
}

// What the tree reads as each parameter's value must be a number it can
// clamp. The tree reads the text itself, so it is rewritten only where JUCE
// would misread it: an over-long exponent, or "nan", which reads as NaN and
// which no range clamps (like any other text that is not a number, it reads
// as 0).
void makeValuesReadable (juce::XmlElement& root)
{
    static const juce::Identifier value { "value" };

    for (auto* param : root.getChildIterator())
    {
        if (! param->hasAttribute (value))
            continue;

        const auto text = param->getStringAttribute (value);
        const auto bounded = NumberText::withBoundedExponents (text);

        if (std::isnan (bounded.getDoubleValue()))
            param->setAttribute (value, 0.0);
        else if (bounded != text)
            param->setAttribute (value, bounded);
    }
}
} // namespace

namespace StateReader
{
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes, const juce::String& rootTag)
{
    // getXmlFromBinary reads the header of any pointer it is given.
    if (data == nullptr || ! hasReadableText (data, sizeInBytes))
        return nullptr;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag) || hasDuplicateAttribute (*xml))
        return nullptr;

    makeValuesReadable (*xml);
    return xml;
}
} // namespace StateReader
