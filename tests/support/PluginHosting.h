#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace kelvo::test
{
// The plug-in at fileOrIdentifier (a bundle, or an LV2 URI), loaded through
// JUCE's hosting in the named format as a DAW would load it.
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormatManager& manager,
                                                              const juce::String& formatName,
                                                              const juce::String& fileOrIdentifier,
                                                              double sampleRate,
                                                              int blockSize)
{
    juce::AudioPluginFormat* format = nullptr;
    for (auto* f : manager.getFormats())
        if (f->getName() == formatName)
            format = f;

    if (format == nullptr)
        throw std::runtime_error ("format not available: " + formatName.toStdString());

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, fileOrIdentifier);
    if (types.isEmpty())
        throw std::runtime_error ("no plug-in found at " + fileOrIdentifier.toStdString());

    juce::String error;
    auto instance = manager.createPluginInstance (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        throw std::runtime_error ("could not load: " + error.toStdString());

    return instance;
}

inline juce::AudioProcessorParameter& parameterByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return *p;
    throw std::runtime_error ("no parameter named " + name.toStdString());
}
} // namespace kelvo::test
