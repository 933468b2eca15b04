// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-snapshot OUT.png [--set ID=VALUE]... [--overlay] [--scale S] [--activity IN.wav | --activity-demo]
// kelvo-snapshot OUT.png --icon SIZE
//
// Paints the plug-in's editor into a PNG, 520 x 540 times the scale, with the
// given parameter values and, when asked, the settings overlay open; or the
// app icon, SIZE pixels square, drawn from the editor's logo. With an audio
// file or the built-in demo, the audio first runs through the processor in
// blocks of 512 while the editor watches, and the picture shows its activity
// display as the audio left it. No window or display is needed.

#include "AppIcon.h"
#include "ChannelLayout.h"
#include "GearButton.h"
#include "KelvoEngineEditor.h"
#include "KelvoEngineProcessor.h"
#include "SnapshotRequest.h"
#include "SourceAudio.h"

#include <iostream>

namespace
{
constexpr int exitBadArguments = 2;
constexpr int exitCannotWrite = 1;
constexpr int exitCannotRead = 1;
constexpr int blockSize = 512;

int fail (const juce::String& message, int code)
{
    std::cerr << "kelvo-snapshot: " << message << std::endl;
    return code;
}

// Opens the overlay the way a user does: by pressing the gear.
void pressGear (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* gear = dynamic_cast<GearButton*> (child); gear != nullptr && gear->onClick)
            gear->onClick();
}

// Runs the audio through the processor a block at a time, the editor checking
// for changes after each block as its display refresh would.
void runAudio (SourceAudio& source, KelvoEngineProcessor& processor, KelvoEngineEditor& editor)
{
    processor.prepareToPlay (source.sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (source.numChannels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < source.length; position += blockSize)
    {
        const auto n = static_cast<int> (std::min<juce::int64> (blockSize, source.length - position));
        buffer.setSize (source.numChannels, n, false, false, true);
        source.read (buffer, position, n);
        processor.processBlock (buffer, midi);
        editor.checkForChanges();
    }
}

std::unique_ptr<SourceAudio> openSource (const SnapshotRequest& request)
{
    if (request.activityDemo)
        return std::make_unique<SourceAudio>();

    return std::make_unique<SourceAudio> (request.activityInput);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto request = SnapshotRequest::parse (args, error);
    if (! request)
        return fail (error + " (usage: kelvo-snapshot OUT.png [--set ID=VALUE]... [--overlay] [--scale S]"
                             " [--activity IN.wav | --activity-demo] | OUT.png --icon SIZE)",
                     exitBadArguments);

    const juce::ScopedJuceInitialiser_GUI gui;

    if (request->iconSize)
        return writePng (AppIcon::render (*request->iconSize), request->output)
                   ? 0
                   : fail ("cannot write " + request->output.getFullPathName(), exitCannotWrite);

    KelvoEngineProcessor processor;
    if (const auto problem = request->applyTo (processor); problem.isNotEmpty())
        return fail (problem, exitBadArguments);

    std::unique_ptr<SourceAudio> source;
    try
    {
        if (request->runsAudio())
        {
            source = openSource (*request);
            setChannelLayout (processor, source->numChannels);
        }
    }
    catch (const std::exception& e)
    {
        return fail (e.what(), exitCannotRead);
    }

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    if (source != nullptr)
        runAudio (*source, processor, dynamic_cast<KelvoEngineEditor&> (*editor));

    if (request->showOverlay)
        pressGear (*editor);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, request->scale);

    if (! writePng (image, request->output))
        return fail ("cannot write " + request->output.getFullPathName(), exitCannotWrite);

    return 0;
}
