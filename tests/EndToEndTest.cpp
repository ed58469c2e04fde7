// The built VST3 bundle, loaded through the hosting code a DAW would use.

#include "tools/testhost/PluginHost.h"
#include "tools/testhost/TestSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
const juce::File bundle { ZELVARON_VST3_BUNDLE };

class EndToEndTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = host.load (bundle, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    PluginHost host;
};

const char* const expectedIdentifiers[] = {
    "drive", "tone", "thrust", "toneMode", "driveModel", "autoGain", "thrustPreDrive",
    "bypass", "inputTrim", "outputTrim", "mix", "spatial", "highpassFreq", "lowpassFreq",
};

const char* const expectedNames[] = {
    "Drive", "Tone", "Thrust", "Tone Mode", "Drive Model", "Auto Gain", "Thrust Pre Drive",
    "Bypass", "Input Trim", "Output Trim", "Mix", "Spatial", "Highpass", "Lowpass",
};
} // namespace

TEST_F (EndToEndTest, HostSeesTheIdentityAndTheParameters)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, "Zelvaron");
    EXPECT_EQ (description.manufacturerName, "Kestrel Moor");
    EXPECT_EQ (description.version, "1.0.5");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 15); // fourteen of ours, then the client's own bypass

    for (int index = 0; index < 14; ++index)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), PluginHost::vst3ParameterIdFor (expectedIdentifiers[index]))
            << expectedIdentifiers[index];
        EXPECT_EQ (hosted->getName (256), expectedNames[index]);
    }

    EXPECT_EQ (parameters[14]->getName (256), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), parameters[14]);
}

TEST_F (EndToEndTest, StateSavedFromOneInstanceRestoresIntoAnother)
{
    juce::MemoryBlock state;
    juce::StringArray valuesBefore;
    {
        auto source = load();
        ASSERT_NE (source, nullptr);
        ASSERT_TRUE (PluginHost::setParameterFromText (*source, "drive", "7.5"));
        ASSERT_TRUE (PluginHost::setParameterFromText (*source, "driveModel", "2"));
        ASSERT_TRUE (PluginHost::setParameterFromText (*source, "mix", "40"));
        ASSERT_TRUE (PluginHost::setParameterFromText (*source, "highpassFreq", "150"));
        state = PluginHost::saveState (*source);

        for (auto* parameter : source->getParameters())
            valuesBefore.add (parameter->getCurrentValueAsText());
    }

    ASSERT_GT (state.getSize(), 0u);

    auto target = load();
    ASSERT_NE (target, nullptr);
    PluginHost::restoreState (*target, state);

    juce::StringArray valuesAfter;
    for (auto* parameter : target->getParameters())
        valuesAfter.add (parameter->getCurrentValueAsText());

    EXPECT_EQ (valuesAfter, valuesBefore);
    EXPECT_NEAR (PluginHost::findParameter (*target, "drive")->getValue(), 7.5f / 20.0f, 1.0e-4f);
}

TEST_F (EndToEndTest, CorruptStateChangesNothing)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "tone", "4"));
    const auto before = PluginHost::saveState (*instance);

    juce::MemoryBlock truncated (before.getData(), before.getSize() / 3);
    const juce::MemoryBlock bad[] = { truncated, juce::MemoryBlock ("not a state", 11) };

    for (const auto& blob : bad)
    {
        PluginHost::restoreState (*instance, blob);
        EXPECT_EQ (PluginHost::saveState (*instance), before);
    }
}

TEST_F (EndToEndTest, TestHostCommandLineListsAndRenders)
{
    const juce::File testHost { ZELVARON_TEST_HOST };
    const auto folder = juce::File::createTempFile ("zelvaron-cli");
    ASSERT_TRUE (folder.createDirectory());

    const auto input = folder.getChildFile ("in.wav");
    const auto output = folder.getChildFile ("out.wav");

    juce::ChildProcess signal;
    ASSERT_TRUE (signal.start (juce::StringArray { testHost.getFullPathName(), "signal", input.getFullPathName(),
                                                   "--seconds", "0.5" }));
    signal.waitForProcessToFinish (60000);
    EXPECT_EQ (signal.getExitCode(), 0u);

    juce::ChildProcess info;
    ASSERT_TRUE (info.start (juce::StringArray { testHost.getFullPathName(), "info", bundle.getFullPathName() }));
    const auto listing = info.readAllProcessOutput();
    EXPECT_EQ (info.getExitCode(), 0u) << listing;
    EXPECT_TRUE (listing.contains ("name: Zelvaron")) << listing;
    EXPECT_TRUE (listing.contains ("vendor: Kestrel Moor"));
    EXPECT_TRUE (listing.contains ("version: 1.0.5"));
    EXPECT_TRUE (listing.contains ("parameters: 15"));

    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { testHost.getFullPathName(), "render", bundle.getFullPathName(),
                                                   input.getFullPathName(), output.getFullPathName(),
                                                   "--set", "drive=5" }));
    const auto rendered = render.readAllProcessOutput();
    EXPECT_EQ (render.getExitCode(), 0u) << rendered;

    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    EXPECT_TRUE (PluginHost::readWav (output, audio, sampleRate));
    EXPECT_EQ (audio.getNumSamples(), 22050);
    EXPECT_EQ (sampleRate, 44100.0);

    folder.deleteRecursively();
}

TEST_F (EndToEndTest, RendersSaturatedAudioWithTheReportedLatency)
{
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing (512);

    struct Case { double sampleRate; int latency; };
    const Case cases[] = { { 44100.0, static_cast<int> (reference.getLatencyInSamples()) }, { 96000.0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto instance = load (c.sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (instance->getLatencySamples(), c.latency);
        ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "drive", "8"));

        const auto input = TestSignals::musicalPhrase (c.sampleRate, 1.0);
        auto output = input;
        PluginHost::render (*instance, output, 512);

        double difference = 0.0, energy = 0.0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto y = output.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (y));
                difference += std::abs (y - input.getSample (channel, i));
                energy += y * y;
            }

        EXPECT_GT (energy, 1.0);
        EXPECT_GT (difference / output.getNumSamples(), 1.0e-3);
    }
}

TEST_F (EndToEndTest, BypassedRenderEqualsTheInput)
{
    auto instance = load (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "bypass", "1"));

    const auto input = TestSignals::musicalPhrase (48000.0, 0.5);
    auto output = input;
    PluginHost::render (*instance, output, 256);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << i;
}
