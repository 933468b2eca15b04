// SPDX-License-Identifier: GPL-3.0-or-later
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
// Applies a .vstpreset file's bytes as a DAW's preset browser does, through
// the plug-in's VST3 interfaces; false when the plug-in refuses them.
inline bool applyVstPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        explicit Visitor (const juce::MemoryBlock& f) : bytes (f) {}
        void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (bytes); }
        const juce::MemoryBlock& bytes;
        bool applied = false;
    } visitor (file);

    instance.getExtensions (visitor);
    return visitor.applied;
}

// JUCE 7's LV2 hosting only looks in ~/.lv2 and the system folders, so the
// test HOME gets a link to the freshly built bundle.
inline void exposeLv2BundleInHome (const juce::File& bundle)
{
    const auto link = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (".lv2")
                          .getChildFile (bundle.getFileName());
    if (! link.exists())
    {
        link.getParentDirectory().createDirectory();
        bundle.createSymbolicLink (link, true);
    }
}

// JUCE's VST3 hosting saves the plug-in's component state as base64 inside
// an XML document; the plug-in's own blob opens that component state.
inline juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock component;
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr
        || ! component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        throw std::runtime_error ("not a VST3 host state");
    return component;
}

inline juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    auto* element = head->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

// The plug-in's XML text at the start of a component state.
inline juce::String pluginXml (const juce::MemoryBlock& component)
{
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    return juce::String::fromUTF8 (bytes + 8, length);
}

// The component state with the plug-in's XML replaced; what follows the
// blob (the wrapper's own data) is kept.
inline juce::MemoryBlock withPluginXml (const juce::MemoryBlock& component, const juce::String& xml)
{
    const auto oldLength = static_cast<size_t> (pluginXml (component).getNumBytesAsUTF8());
    juce::MemoryOutputStream out;
    out.write (component.getData(), 4);
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.write (static_cast<const char*> (component.getData()) + 8 + oldLength, component.getSize() - 8 - oldLength);
    return out.getMemoryBlock();
}
} // namespace kelvo::test
