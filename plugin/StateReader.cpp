// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateReader.h"

#include "NumberText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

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

// A strict reader of the plain XML a saved state is written in: an optional
// XML declaration (version 1.0, UTF-8), one root element, and inside it
// elements with attributes, text, CDATA sections, comments and the predefined
// and numeric character references. It says yes only to well-formed XML 1.0,
// and refuses besides whatever a state never holds: a document type, a
// processing instruction (on which JUCE's reader can loop for ever), names
// outside ASCII, nesting deeper than a state's. JUCE's reader is lenient
// where this is not: it skips a closing tag without reading its name, ignores
// anything after the root element and stops reading attributes at an
// unquoted value, loading what it has read so far.
class PlainXmlReader
{
public:
    // Text of well-formed UTF-8, without NULs.
    PlainXmlReader (const juce::uint8* textToRead, int sizeInBytes) noexcept : text (textToRead), size (sizeInBytes) {}

    bool isWellFormed() noexcept
    {
        if (startsWith ("<?xml") && size > 5 && isSpace (text[5]) && ! declaration())
            return false;

        return misc() && element() && misc() && at == size;
    }

private:
    static constexpr int maxDepth = 32;

    enum class Pseudo
    {
        absent,
        valid,
        invalid
    };

    static bool isSpace (juce::uint8 c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart (juce::uint8 c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    static bool isNameChar (juce::uint8 c) noexcept { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    static bool isChar (juce::uint32 c) noexcept
    {
        return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
            || (c >= 0x10000 && c <= 0x10ffff);
    }

    // Whether the byte here starts or continues a character XML allows. The
    // text is well-formed UTF-8, so only control characters and U+FFFE and
    // U+FFFF (EF BF BE, EF BF BF) are left to refuse.
    bool isCharHere() const noexcept
    {
        const auto c = text[at];
        if (c < 0x20)
            return isChar (c);
        return ! (c == 0xef && at + 2 < size && text[at + 1] == 0xbf && text[at + 2] >= 0xbe);
    }

    bool startsWith (const char* s) const noexcept
    {
        for (int k = 0; s[k] != 0; ++k)
            if (at + k >= size || text[at + k] != static_cast<juce::uint8> (s[k]))
                return false;
        return true;
    }

    bool skip (const char* s) noexcept
    {
        if (! startsWith (s))
            return false;
        at += static_cast<int> (std::strlen (s));
        return true;
    }

    bool skipByte (juce::uint8 c) noexcept
    {
        if (at >= size || text[at] != c)
            return false;
        ++at;
        return true;
    }

    bool spaces() noexcept
    {
        const int start = at;
        while (at < size && isSpace (text[at]))
            ++at;
        return at > start;
    }

    // A name; where it lies in the text goes to start and end.
    bool name (int& start, int& end) noexcept
    {
        if (at >= size || ! isNameStart (text[at]))
            return false;
        start = at;
        while (at < size && isNameChar (text[at]))
            ++at;
        end = at;
        return true;
    }

    // name = "value" after at least one space, the value one of those given.
    Pseudo pseudoAttribute (const char* attribute, std::initializer_list<const char*> values) noexcept
    {
        const int start = at;
        if (! spaces() || ! skip (attribute))
        {
            at = start;
            return Pseudo::absent;
        }

        spaces();
        if (! skip ("="))
            return Pseudo::invalid;
        spaces();

        if (at >= size || (text[at] != '"' && text[at] != '\''))
            return Pseudo::invalid;
        const auto quote = text[at++];

        for (const auto* value : values)
        {
            const int valueStart = at;
            if (skip (value) && skipByte (quote))
                return Pseudo::valid;
            at = valueStart;
        }
        return Pseudo::invalid;
    }

    bool declaration() noexcept
    {
        at += 5;
        return pseudoAttribute ("version", { "1.0" }) == Pseudo::valid
            && pseudoAttribute ("encoding", { "UTF-8", "utf-8" }) != Pseudo::invalid
            && pseudoAttribute ("standalone", { "yes", "no" }) != Pseudo::invalid
            && (spaces(), skip ("?>"));
    }

    // Spaces and comments.
    bool misc() noexcept
    {
        for (;;)
        {
            spaces();
            if (! startsWith ("<!--"))
                return true;
            if (! comment())
                return false;
        }
    }

    bool comment() noexcept
    {
        at += 4;
        for (; at < size; ++at)
        {
            if (text[at] == '-' && at + 1 < size && text[at + 1] == '-')
            {
                at += 2;
                return skip (">");
            }
            if (! isCharHere())
                return false;
        }
        return false;
    }

    bool cdata() noexcept
    {
        for (; at < size; ++at)
        {
            if (skip ("]]>"))
                return true;
            if (! isCharHere())
                return false;
        }
        return false;
    }

    // &lt; &gt; &amp; &apos; &quot; or a reference to a character XML allows.
    bool reference() noexcept
    {
        ++at;
        for (const auto* entity : { "lt;", "gt;", "amp;", "apos;", "quot;" })
            if (skip (entity))
                return true;

        if (! skip ("#"))
            return false;

        const bool hex = skip ("x");
        juce::uint32 code = 0;
        int digits = 0;
        for (; at < size && text[at] != ';'; ++at, ++digits)
        {
            const auto c = text[at];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                            : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : -1;
            if (digit < 0 || code > 0x10ffff)
                return false;
            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
        }

        return digits > 0 && skip (";") && isChar (code);
    }

    bool attributeValue() noexcept
    {
        if (at >= size || (text[at] != '"' && text[at] != '\''))
            return false;
        const auto quote = text[at++];

        while (at < size && text[at] != quote)
        {
            if (text[at] == '&')
            {
                if (! reference())
                    return false;
            }
            else if (text[at] == '<' || ! isCharHere())
            {
                return false;
            }
            else
            {
                ++at;
            }
        }
        return skipByte (quote);
    }

    bool element() noexcept
    {
        int tagStart = 0, tagEnd = 0;
        if (++depth > maxDepth || ! skip ("<") || ! name (tagStart, tagEnd))
            return false;

        for (;;)
        {
            const bool spaced = spaces();
            if (skip ("/>"))
            {
                --depth;
                return true;
            }
            if (skip (">"))
                break;

            int start = 0, end = 0;
            if (! spaced || ! name (start, end))
                return false;
            spaces();
            if (! skip ("="))
                return false;
            spaces();
            if (! attributeValue())
                return false;
        }

        if (! content())
            return false;

        // The closing tag names the element it closes.
        int start = 0, end = 0;
        if (! skip ("</") || ! name (start, end) || end - start != tagEnd - tagStart
            || std::memcmp (text + start, text + tagStart, static_cast<size_t> (end - start)) != 0)
            return false;
        spaces();
        --depth;
        return skip (">");
    }

    // Up to the element's closing tag.
    bool content() noexcept
    {
        while (at < size)
        {
            if (startsWith ("</"))
                return true;

            bool ok = true;
            if (startsWith ("<!--"))
                ok = comment();
            else if (skip ("<![CDATA["))
                ok = cdata();
            else if (text[at] == '<')
                ok = element();
            else if (text[at] == '&')
                ok = reference();
            else if (startsWith ("]]>") || ! isCharHere())
                ok = false;
            else
                ++at;

            if (! ok)
                return false;
        }
        return false;
    }

    const juce::uint8* text;
    int size;
    int at = 0;
    int depth = 0;
};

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

    // The reader sees the text up to its first NUL.
    int end = 0;
    while (end < size && text[end] != 0)
        ++end;

    return PlainXmlReader (text, end).isWellFormed();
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
