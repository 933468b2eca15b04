// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "QuorvelAudio/SoftwareLookAndFeel.h"

#include <BinaryData.h>

namespace
{
namespace Colors = QuorvelAudio::Colors;
namespace Fonts = QuorvelAudio::Fonts;
namespace FontLoader = QuorvelAudio::FontLoader;
using kelvo::test::colourNear;

// Pairs a colour constant as the code builds it with the ARGB word the test expects, plus a name
// that is printed when the two differ.
struct PaletteEntry
{
    const char* name;
    juce::Colour colour;
    // Compared with getARGB(), so alpha is the top byte of this word.
    juce::uint32 argb;
};

// Stringises its first argument, so one token gives both the printed name and the Colors member it
// reads; a misspelt name fails to compile instead of testing some other colour.
#define KELVO_ENTRY(name, argb) { #name, Colors::name, argb }

// Checks every listed palette constant against a literal value, so a change to any listed colour
// fails here by name.
TEST (Palette, EveryEntryHasItsValue)
{
    const PaletteEntry palette[] = {
        KELVO_ENTRY (bgDeep, 0xFF080E14), KELVO_ENTRY (bgShellTop, 0xFF162430), KELVO_ENTRY (bgShellMid, 0xFF101A24),
        KELVO_ENTRY (bgShellBottom, 0xFF0C141E), KELVO_ENTRY (bgInput, 0xFF162430), KELVO_ENTRY (borderShell, 0xFF1E2E3C),
        KELVO_ENTRY (borderSection, 0xFF1A2A38), KELVO_ENTRY (borderHeader, 0xFF18242E), KELVO_ENTRY (borderDivider, 0xFF243848),
        KELVO_ENTRY (borderButton, 0xFF243848), KELVO_ENTRY (dividerInner, 0xFF141E28), KELVO_ENTRY (teal, 0xFF4BB8E0),
        KELVO_ENTRY (warm, 0xFFE0913E), KELVO_ENTRY (rose, 0xFFCC5670), KELVO_ENTRY (mint, 0xFF38C898),
        KELVO_ENTRY (knobBodyLight, 0xFF2E4258), KELVO_ENTRY (knobBodyMid, 0xFF1A2C3A), KELVO_ENTRY (knobBodyDark, 0xFF101C28),
        KELVO_ENTRY (knobInnerLight, 0xFF243848), KELVO_ENTRY (knobInnerDark, 0xFF0E1820), KELVO_ENTRY (knobTrack, 0xFF0C1620),
        KELVO_ENTRY (knobTrackDeep, 0xFF060C14), KELVO_ENTRY (knobStroke, 0xFF0A1420), KELVO_ENTRY (knobHighlight, 0x0BFFFFFF),
        KELVO_ENTRY (textTitle, 0xFFC8D8EA), KELVO_ENTRY (textValue, 0xFFC0D0E2), KELVO_ENTRY (textLabel, 0xFF7A9AB0),
        KELVO_ENTRY (textUnit, 0xFF6888A0), KELVO_ENTRY (textBrand, 0xFF5A7A92), KELVO_ENTRY (textMuted, 0xFF3A5268),
        KELVO_ENTRY (logoFill, 0xFF4A6A82), KELVO_ENTRY (tickMark, 0xFF1A2838), KELVO_ENTRY (meterLow, 0xFF38C898),
        KELVO_ENTRY (meterMid, 0xFF8BC34A), KELVO_ENTRY (meterHigh, 0xFFE0913E), KELVO_ENTRY (meterClip, 0xFFCC5670),
        KELVO_ENTRY (meterBg, 0xFF0A1018), KELVO_ENTRY (nodeBlue, 0xFF5A9BCF), KELVO_ENTRY (nodeGreen, 0xFF6ABF8A),
        KELVO_ENTRY (nodeOrange, 0xFFCF8A5A), KELVO_ENTRY (nodePurple, 0xFF9A7ACF), KELVO_ENTRY (nodeRed, 0xFFCF6A6A),
        KELVO_ENTRY (nodeCyan, 0xFF5ACFCF), KELVO_ENTRY (nodeYellow, 0xFFCFCF5A), KELVO_ENTRY (nodePink, 0xFFCF7A9A),
        KELVO_ENTRY (saturationGlow, 0xFFFFC107), KELVO_ENTRY (warnAmber, 0xFFFFC107), KELVO_ENTRY (dangerRed, 0xFFE53935),
        KELVO_ENTRY (accentGreen, 0xFF4CAF50), KELVO_ENTRY (fetColor, 0xFF4BB8E0), KELVO_ENTRY (optoColor, 0xFFE0913E),
    };

    // The count catches a row deleted from the table; adding a row also means raising this number.
    // ASSERT stops the test here rather than running the loop over a short table.
    ASSERT_EQ (std::size (palette), 51u);
    // Each mismatch is reported with the entry's name, so one failing run lists every wrong
    // colour.
    for (const auto& entry : palette)
        EXPECT_EQ (entry.colour.getARGB(), entry.argb) << entry.name;
}

#undef KELVO_ENTRY

// Checks the colours a freshly built SoftwareLookAndFeel sets for slider text boxes, labels, combo
// boxes, text and toggle buttons, and popup menus.
TEST (LookAndFeelDefaults, TheEighteenColoursAreSet)
{
    const struct
    {
        int id;
        juce::uint32 argb;
    } defaults[] = {
        { juce::Slider::textBoxTextColourId, 0xFFC0D0E2 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Label::textColourId, 0xFF7A9AB0 },
        { juce::ComboBox::backgroundColourId, 0xFF162430 },
        { juce::ComboBox::textColourId, 0xFFC0D0E2 },
        { juce::ComboBox::outlineColourId, 0xFF243848 },
        { juce::ComboBox::arrowColourId, 0xFF4BB8E0 },
        { juce::TextButton::buttonColourId, 0xFF162430 },
        { juce::TextButton::textColourOffId, 0xFF7A9AB0 },
        { juce::TextButton::buttonOnColourId, 0xFF4BB8E0 },
        { juce::TextButton::textColourOnId, 0xFF080E14 },
        { juce::ToggleButton::textColourId, 0xFF7A9AB0 },
        { juce::ToggleButton::tickColourId, 0xFF4BB8E0 },
        { juce::PopupMenu::backgroundColourId, 0xFF162430 },
        { juce::PopupMenu::textColourId, 0xFFC0D0E2 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF162430 },
        { juce::PopupMenu::highlightedTextColourId, 0xFFC8D8EA },
    };

    // Read through a const object straight after construction, so only colours set by the
    // constructor are seen.
    const QuorvelAudio::SoftwareLookAndFeel lookAndFeel;
    // The colour ID is printed in hex to match how the framework's ID constants are written.
    for (const auto& entry : defaults)
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.argb) << "colour ID 0x" << std::hex << entry.id;
}

// For each font maker, checks the typeface it is built on, its height and its extra kerning. Four
// share one typeface, and the title uses the other.
TEST (Fonts, FiveFontsOnTwoSharedTypefaces)
{
    const struct
    {
        const char* name;
        juce::Font font;
        // Compared by raw pointer, so a font on a separately made typeface fails even if that
        // typeface has the same name.
        juce::Typeface::Ptr typeface;
        float height;
        float kerning;
    } fonts[] = {
        { "label", Fonts::label(), FontLoader::getDMSansTypeface(), 12.0f, 0.12f },
        { "brand", Fonts::brand(), FontLoader::getDMSansTypeface(), 13.0f, 0.2f },
        { "button", Fonts::button(), FontLoader::getDMSansTypeface(), 13.0f, 0.06f },
        { "version", Fonts::version(), FontLoader::getDMSansTypeface(), 12.0f, 0.0f },
        { "title", Fonts::title(), FontLoader::getInstrumentSansTypeface(), 30.0f, 0.0f },
    };

    for (const auto& entry : fonts)
    {
        // Tags all three expectations with the font's name, since they would otherwise print
        // identically for every row.
        SCOPED_TRACE (entry.name);
        EXPECT_EQ (entry.font.getTypefacePtr().get(), entry.typeface.get());
        EXPECT_FLOAT_EQ (entry.font.getHeight(), entry.height);
        EXPECT_FLOAT_EQ (entry.font.getExtraKerningFactor(), entry.kerning);
    }
}

// The loaders give non-null typefaces named after the embedded fonts, hand back the same object on
// each call, and keep the two fonts apart.
TEST (Fonts, TypefacesComeFromTheEmbeddedFilesAndAreMadeOnce)
{
    const auto dmSans = FontLoader::getDMSansTypeface();
    const auto instrumentSans = FontLoader::getInstrumentSansTypeface();

    // ASSERT stops the test before getName() would dereference a null pointer.
    ASSERT_NE (dmSans, nullptr);
    ASSERT_NE (instrumentSans, nullptr);
    // The name is read from the font data, which ties each loader to its embedded file.
    EXPECT_EQ (dmSans->getName(), "DM Sans");
    EXPECT_EQ (instrumentSans->getName(), "Instrument Sans");

    // A second call returning the same object shows the typeface is built once and then reused.
    EXPECT_EQ (FontLoader::getDMSansTypeface().get(), dmSans.get());
    // Two separate label() calls yield fonts on one typeface object, not a new typeface per font.
    EXPECT_EQ (Fonts::label().getTypefacePtr().get(), Fonts::label().getTypefacePtr().get());
    EXPECT_NE (dmSans.get(), instrumentSans.get());
}

TEST (Fonts, VersionDiffersFromLabelOnlyInKerning)
{
    const auto label = Fonts::label();
    const auto version = Fonts::version();

    EXPECT_EQ (version.getTypefacePtr().get(), label.getTypefacePtr().get());
    EXPECT_FLOAT_EQ (version.getHeight(), label.getHeight());
    // Compared exactly: no kerning must be zero itself, not merely close to it.
    EXPECT_EQ (version.getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (label.getExtraKerningFactor(), 0.12f);
}

// BinaryData lookups by resource name, for the data with its size and for the source file's name,
// over known, empty, unknown and hash-colliding names.
TEST (ResourceTable, NamedLookupAndOriginalFilenames)
{
    // The folder the fonts are embedded from; expected sizes are read from these files on disk, so
    // the embedded bytes must have the same length.
    const juce::File resources (KELVO_RESOURCES_DIR);
    // Returns the size as an int to match getNamedResource's out parameter; a missing file gives
    // 0.
    const auto sizeOf = [&resources] (const char* file) { return static_cast<int> (resources.getChildFile (file).getSize()); };

    const struct
    {
        const char* name;
        const char* expectedData;
        int expectedSize;
        const char* expectedFilename;
    } cases[] = {
        { "DMSans_ttf", BinaryData::DMSans_ttf, sizeOf ("DMSans.ttf"), "DMSans.ttf" },
        { "InstrumentSans_ttf", BinaryData::InstrumentSans_ttf, sizeOf ("InstrumentSans.ttf"), "InstrumentSans.ttf" },
        { "", nullptr, 0, nullptr },
        { "Roboto_ttf", nullptr, 0, nullptr },
        // Shares its hash with "DMSans_ttf" ("DM" and "E." weigh the same):
        // the data lookup goes by hash alone, the file-name lookup by name.
        { "E.Sans_ttf", BinaryData::DMSans_ttf, sizeOf ("DMSans.ttf"), nullptr },
    };

    // expectedData is compared by pointer, so a hit must return the embedded array itself.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts at -1 so the check below proves the lookup writes the size, including 0 on a
        // miss.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (c.name, size), c.expectedData);
        EXPECT_EQ (size, c.expectedSize);

        const char* filename = BinaryData::getNamedResourceOriginalFilename (c.name);
        // A null expectation is checked as a pointer, because the other branch compares string
        // contents.
        if (c.expectedFilename == nullptr)
            EXPECT_EQ (filename, nullptr);
        else
            EXPECT_STREQ (filename, c.expectedFilename);
    }

    int size = -1;
    // A null name returns null and sets the size to 0, the same as an unknown name.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // Guards the size rows above: with a missing file, sizeOf returns 0 and a size check could
    // pass on 0 alone.
    EXPECT_GT (sizeOf ("DMSans.ttf"), 0);
    // The list's order is fixed: DMSans first, then InstrumentSans.
    EXPECT_STREQ (BinaryData::namedResourceList[0], "DMSans_ttf");
    EXPECT_STREQ (BinaryData::namedResourceList[1], "InstrumentSans_ttf");
}
} // namespace
