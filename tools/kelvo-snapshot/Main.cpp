// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-snapshot OUT.png [--set ID=VALUE]... [--overlay] [--scale S]
// kelvo-snapshot OUT.png --icon SIZE
//
// Paints the plug-in's editor into a PNG, 520 x 540 times the scale, with the
// given parameter values and, when asked, the settings overlay open; or the
// app icon, SIZE pixels square, drawn from the editor's logo. No window or
// display is needed.

#include "AppIcon.h"
#include "GearButton.h"
#include "KelvoEngineProcessor.h"
#include "SnapshotRequest.h"

#include <iostream>

namespace
{
constexpr int exitBadArguments = 2;
constexpr int exitCannotWrite = 1;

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
                             " | OUT.png --icon SIZE)",
                     exitBadArguments);

    const juce::ScopedJuceInitialiser_GUI gui;

    if (request->iconSize)
        return writePng (AppIcon::render (*request->iconSize), request->output)
                   ? 0
                   : fail ("cannot write " + request->output.getFullPathName(), exitCannotWrite);

    KelvoEngineProcessor processor;
    if (const auto problem = request->applyTo (processor); problem.isNotEmpty())
        return fail (problem, exitBadArguments);

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    if (request->showOverlay)
        pressGear (*editor);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, request->scale);

    if (! writePng (image, request->output))
        return fail ("cannot write " + request->output.getFullPathName(), exitCannotWrite);

    return 0;
}
