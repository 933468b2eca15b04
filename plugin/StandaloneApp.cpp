// SPDX-License-Identifier: GPL-3.0-or-later
// The Standalone app: the framework's application, with one addition made as
// its window opens. Where a JACK server runs, the app plays through it unless
// a device chosen earlier opens: on first start, and whenever the saved
// device cannot open (typically because the server holds the sound card).
//
// The build sets JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP, so the wrapper leaves
// the application to this file; the framework's application class is compiled
// here, once, to be extended.

#undef JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterApp.cpp>

#include <memory>

namespace
{
// The name under which JUCE lists its JACK device type.
const juce::String jackTypeName { "JACK" };

void openOnJackIfItRuns (juce::AudioDeviceManager& devices, bool deviceChosen)
{
    if (devices.getCurrentAudioDeviceType() == jackTypeName)
        return;

    if (deviceChosen && devices.getCurrentAudioDevice() != nullptr)
        return;

    for (auto* type : devices.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != jackTypeName)
            continue;

        // A server that came up after the first scan is found too.
        type->scanForDevices();
        if (! type->getDeviceNames (false).isEmpty())
            devices.setCurrentAudioDeviceType (jackTypeName, true);
        return;
    }
}

class KelvoStandaloneApp : public juce::StandaloneFilterApp
{
public:
    juce::StandaloneFilterWindow* createWindow() override
    {
        // The device set-up is saved under this key when the app closes.
        auto* settings = appProperties.getUserSettings();
        const bool deviceChosen = settings != nullptr && settings->containsKey ("audioSetup");

        auto* window = StandaloneFilterApp::createWindow();
        if (window != nullptr && window->pluginHolder != nullptr)
            openOnJackIfItRuns (window->pluginHolder->deviceManager, deviceChosen);

        return window;
    }
};
} // namespace

// The framework's wrapper declares this and owns the application it is handed.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return std::make_unique<KelvoStandaloneApp>().release();
}
