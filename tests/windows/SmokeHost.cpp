// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-smoke-host PLUGIN OUT_DIR [REFERENCE_DIR [EDITOR_PNG]] [--preset FILE]
//
// Loads a built Kelvo Engine VST3 through JUCE's own hosting, as a DAW would,
// and writes what it saw to OUT_DIR: the parameters and their texts, the
// output for a test signal at two settings, the saved state, on Windows a
// picture of the editor's window, and given a .vstpreset FILE, the parameters
// once a fresh instance has applied it as a host's preset browser does. Given
// a REFERENCE_DIR written the same way on Linux, it checks each against it
// (outputs within 1e-5, the state byte for byte) and, given EDITOR_PNG
// (kelvo-snapshot's picture), counts the editor's differing pixels. Ends with
// "N passed, N failed"; exits 1 on any failure.

#include "../support/PluginHosting.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr double signalSeconds = 2.0;
constexpr float outputTolerance = 1.0e-5f;

// A channel value differing by more than this counts a pixel as different.
constexpr int pixelTolerance = 24;
// The editor passes when no more than this share of its pixels differ: the
// text, drawn without DirectWrite under mingw, may be placed a pixel apart.
constexpr double differingPixelShare = 0.05;

#if JUCE_WINDOWS
constexpr int captureIntervalMs = 250;
constexpr int maxCaptureAttempts = 40;
#endif

const juce::String expectedName = "Kelvo Engine";
const juce::String expectedVendor = "Quorvel Audio";

// The two settings rendered, as (parameter name, normalised value).
using Setting = std::vector<std::pair<juce::String, float>>;
const Setting settings[] = {
    { { "Impact", 0.8f }, { "Tone", 0.3f }, { "Focus", 0.7f } },
    { { "Impact", 1.0f }, { "X-Over", 0.9f }, { "Mix", 0.5f }, { "Audition", 1.0f } },
};

class Checks
{
public:
    void check (bool ok, const juce::String& what)
    {
        std::cout << (ok ? "  ok    " : "  FAIL  ") << what << std::endl;
        (ok ? passed : failed)++;
    }

    int finish() const
    {
        std::cout << passed << " passed, " << failed << " failed" << std::endl;
        return failed == 0 ? 0 : 1;
    }

private:
    int passed = 0, failed = 0;
};

// Kick-like bursts, a bass line and a little noise: the same samples on every
// platform (juce::Random is the framework's own generator).
juce::AudioBuffer<float> testSignal()
{
    const int n = static_cast<int> (signalSeconds * sampleRate);
    juce::AudioBuffer<float> signal (numChannels, n);
    juce::Random random (2026);

    for (int i = 0; i < n; ++i)
    {
        const double t = i / sampleRate;
        const double sinceKick = std::fmod (t, 0.5);
        const double kick = std::exp (-sinceKick * 12.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * sinceKick);
        const double bass = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 82.5 * t);

        for (int ch = 0; ch < numChannels; ++ch)
            signal.setSample (ch, i, static_cast<float> (0.6 * kick + bass + 0.02 * (random.nextDouble() - 0.5)));
    }

    return signal;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& path, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (types, path);

    if (types.isEmpty())
    {
        error = "no plug-in found at " + path;
        return nullptr;
    }

    return formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const Setting& setting)
{
    for (const auto& [name, value] : setting)
        if (auto* p = byName (instance, name))
            p->setValueNotifyingHost (value);

    auto audio = testSignal();
    instance.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, n);
        instance.processBlock (block, midi);
    }

    instance.releaseResources();
    return audio;
}

juce::MemoryBlock samplesOf (const juce::AudioBuffer<float>& audio)
{
    juce::MemoryOutputStream out;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            out.writeFloat (audio.getSample (ch, i));
    return out.getMemoryBlock();
}

float largestDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    if (a.getSize() != b.getSize())
        return std::numeric_limits<float>::infinity();

    juce::MemoryInputStream ia (a, false), ib (b, false);
    float worst = 0.0f;
    while (! ia.isExhausted())
        worst = juce::jmax (worst, std::abs (ia.readFloat() - ib.readFloat()));
    return worst;
}

juce::String parameterList (juce::AudioPluginInstance& instance)
{
    juce::String list;
    for (auto* p : instance.getParameters())
        list << p->getName (100) << " = " << p->getCurrentValueAsText() << " " << p->getLabel() << "\n";
    return list;
}

// The first line of a parameter list that differs from the one Linux wrote,
// described; empty when none does.
juce::String firstDifference (const juce::String& list, const juce::File& linuxList)
{
    const auto linuxLines = juce::StringArray::fromLines (linuxList.loadFileAsString());
    const auto lines = juce::StringArray::fromLines (list);
    for (int i = 0; i < juce::jmax (linuxLines.size(), lines.size()); ++i)
        if (linuxLines[i] != lines[i])
            return ": '" + lines[i] + "' where Linux has '" + linuxLines[i] + "'";
    return {};
}

#if JUCE_WINDOWS
// What the window shows on screen, read back through GDI: the plug-in's view
// is a native child window, which a JUCE component snapshot cannot see.
juce::Image captureWindow (juce::Component& window, juce::Rectangle<int> area)
{
    auto* hwnd = static_cast<HWND> (window.getWindowHandle());
    const int w = area.getWidth(), h = area.getHeight();
    HDC source = GetDC (hwnd);
    HDC memory = CreateCompatibleDC (source);
    HBITMAP bitmap = CreateCompatibleBitmap (source, w, h);
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, w, h, source, area.getX(), area.getY(), SRCCOPY);
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    std::vector<juce::uint32> pixels (static_cast<size_t> (w * h));
    GetDIBits (memory, bitmap, 0, static_cast<UINT> (h), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (hwnd, source);

    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[static_cast<size_t> (y * w + x)] | 0xff000000u));
    return image;
}

int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > pixelTolerance || std::abs (p.getGreen() - q.getGreen()) > pixelTolerance
                || std::abs (p.getBlue() - q.getBlue()) > pixelTolerance)
                ++count;
        }
    return count;
}

juce::Image editorPicture (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return {};

    juce::DocumentWindow window ("Kelvo Engine", juce::Colours::black, 0, false);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);

    // Let the plug-in's view open and paint: the picture is taken once two
    // captures a little apart agree and show more than one colour, or after
    // ten seconds on a slow machine.
    juce::Image picture;
    for (int attempt = 0; attempt < maxCaptureAttempts; ++attempt)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (captureIntervalMs);
        auto next = captureWindow (window, editor->getBoundsInParent());
        const bool settled = picture.isValid() && countDifferingPixels (picture, next) == 0
                          && next.getPixelAt (0, 0) != next.getPixelAt (next.getWidth() / 2, next.getHeight() / 2);
        picture = next;
        if (settled)
            break;
    }

    window.clearContentComponent();
    return picture;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
#endif

int run (juce::StringArray args)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::File preset;
    if (const int at = args.indexOf ("--preset"); at >= 0 && at + 1 < args.size())
    {
        preset = cwd.getChildFile (args[at + 1]);
        args.removeRange (at, 2);
    }

    if (args.size() < 2 || args.size() > 4 || args.contains ("--preset"))
    {
        std::cerr << "usage: kelvo-smoke-host PLUGIN OUT_DIR [REFERENCE_DIR [EDITOR_PNG]] [--preset FILE]" << std::endl;
        return 2;
    }

    const auto out = cwd.getChildFile (args[1]);
    const auto reference = args.size() > 2 ? cwd.getChildFile (args[2]) : juce::File();
    out.createDirectory();

    Checks checks;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    auto instance = load (formats, cwd.getChildFile (args[0]).getFullPathName(), error);
    checks.check (instance != nullptr, "loads " + args[0] + (error.isEmpty() ? juce::String() : ": " + error));
    if (instance == nullptr)
        return checks.finish();

    // The engine picks its AVX2 kernel by this same test of the CPU.
    std::cout << "  CPU with AVX2: " << (__builtin_cpu_supports ("avx2") ? "yes, the AVX2 kernel runs" : "no, the SSE2 kernel runs")
              << std::endl;

    juce::PluginDescription description;
    instance->fillInPluginDescription (description);
    checks.check (description.name == expectedName && description.manufacturerName == expectedVendor,
                  "name and vendor: " + description.name + " by " + description.manufacturerName);
    checks.check (description.category.contains ("Fx"), "category: " + description.category);
    checks.check (instance->getBusCount (true) == 1 && instance->getBusCount (false) == 1
                      && instance->getMainBusNumInputChannels() == numChannels && instance->getMainBusNumOutputChannels() == numChannels,
                  "one stereo input and one stereo output bus");

    const auto parameters = parameterList (*instance);
    out.getChildFile ("parameters.txt").replaceWithText (parameters);
    checks.check (instance->getParameters().size() == 12 && instance->getBypassParameter() != nullptr,
                  "eleven parameters and the framework's Bypass");

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    out.getChildFile ("state.bin").replaceWithData (state.getData(), state.getSize());

   #if JUCE_WINDOWS
    // At the defaults, as kelvo-snapshot paints it.
    const auto picture = editorPicture (*instance);
    checks.check (picture.isValid() && writePng (picture, out.getChildFile ("editor.png")),
                  "opens its editor (" + juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight()) + ")");
   #endif

    std::vector<juce::MemoryBlock> outputs;
    for (size_t i = 0; i < std::size (settings); ++i)
    {
        outputs.push_back (samplesOf (render (*instance, settings[i])));
        out.getChildFile ("render-" + juce::String (i) + ".f32").replaceWithData (outputs.back().getData(), outputs.back().getSize());
    }

    // The state round trip: a second instance restored from the first's state
    // saves the same bytes again.
    juce::MemoryBlock changed, restored;
    instance->getStateInformation (changed);
    if (auto second = load (formats, cwd.getChildFile (args[0]).getFullPathName(), error))
    {
        second->setStateInformation (changed.getData(), static_cast<int> (changed.getSize()));
        second->getStateInformation (restored);
    }
    checks.check (! changed.isEmpty() && changed == restored, "a restored state saves the same bytes");

    juce::String presetParameters;
    if (preset != juce::File())
    {
        auto fresh = load (formats, cwd.getChildFile (args[0]).getFullPathName(), error);
        juce::MemoryBlock bytes;
        const bool applied = fresh != nullptr && preset.loadFileAsData (bytes) && kelvo::test::applyVstPreset (*fresh, bytes);
        if (applied)
            presetParameters = parameterList (*fresh);
        out.getChildFile ("preset.txt").replaceWithText (presetParameters);
        checks.check (applied && presetParameters != parameters, "applies the preset " + preset.getFileName());
    }

    if (reference != juce::File())
    {
        const auto difference = firstDifference (parameters, reference.getChildFile ("parameters.txt"));
        checks.check (difference.isEmpty(), "parameters and their texts as on Linux" + difference);

        if (preset != juce::File())
        {
            const auto presetDifference = firstDifference (presetParameters, reference.getChildFile ("preset.txt"));
            checks.check (presetParameters.isNotEmpty() && presetDifference.isEmpty(),
                          "the preset sets the parameters as on Linux" + presetDifference);
        }

        juce::MemoryBlock referenceState;
        reference.getChildFile ("state.bin").loadFileAsData (referenceState);
        checks.check (state == referenceState, "the saved state has the same bytes as on Linux");

        for (size_t i = 0; i < outputs.size(); ++i)
        {
            juce::MemoryBlock expected;
            reference.getChildFile ("render-" + juce::String (i) + ".f32").loadFileAsData (expected);
            const float worst = largestDifference (outputs[i], expected);
            checks.check (worst <= outputTolerance, "setting " + juce::String (i + 1) + ": largest difference from Linux "
                                                        + juce::String (worst, 9));
        }
    }

   #if JUCE_WINDOWS
    if (args.size() > 3)
    {
        const auto snapshot = juce::ImageFileFormat::loadFrom (cwd.getChildFile (args[3]));
        const bool sameSize = snapshot.isValid() && snapshot.getBounds() == picture.getBounds();
        const int differing = sameSize ? countDifferingPixels (picture, snapshot) : -1;
        const auto share = differing / static_cast<double> (juce::jmax (1, snapshot.getWidth() * snapshot.getHeight()));
        checks.check (sameSize && share <= differingPixelShare,
                      "editor against kelvo-snapshot: " + juce::String (differing) + " pixels differ ("
                          + juce::String (100.0 * share, 2) + " %)");
    }
   #endif

    instance.reset();
    return checks.finish();
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
