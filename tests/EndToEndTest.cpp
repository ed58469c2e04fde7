// The built VST3 bundle, loaded through the hosting code a DAW would use.

#include "tests/DamagedInputs.h"
#include "tests/ScopedChildProcess.h"
#include "tests/TestHelpers.h"
#include "tools/testhost/PluginHost.h"
#include "tools/testhost/TestSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The path comes from a build-time macro, so the tests load the bundle that this build produced,
// not one installed on the machine.
const juce::File bundle { ZELVARON_VST3_BUNDLE };

// GoogleTest constructs a new fixture for every test, so no test shares a host with another. The
// host member also outlives the instances, which the test bodies hold as locals and destroy before
// the fixture goes.
class EndToEndTest : public ::testing::Test
{
protected:
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded with its error text and null is returned. Callers must therefore check the result
    // before using it. The defaults give 44.1 kHz and blocks of up to 512 samples.
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = host.load (bundle, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    PluginHost host;
};

// The order matters: the position here is the parameter index the host must see, and expectedNames
// follows the same order. A new parameter needs an entry in both arrays, and the counts in the
// first test have to move with them.
const char* const expectedIdentifiers[] = {
    "drive", "tone", "thrust", "toneMode", "driveModel", "autoGain", "thrustPreDrive",
    "bypass", "inputTrim", "outputTrim", "mix", "spatial", "highpassFreq", "lowpassFreq",
};

/** The plug-in's own state as the VST3 host wraps it (what the test host's --save-state
    writes), so that the bytes reach the plug-in's setStateInformation unread. */
juce::MemoryBlock hostStateHolding (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement state ("VST3PluginState");
    // toBase64Encoding writes JUCE's own form, which begins with the byte count and differs from
    // standard base64, so a general-purpose encoder could not replace it here.
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    return blob;
}

// Display names, matched by index with expectedIdentifiers: entry 12 pairs "highpassFreq" with
// "Highpass".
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
    EXPECT_EQ (description.version, ZELVARON_VERSION);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 15); // fourteen of ours, then the client's own bypass

    for (int index = 0; index < 14; ++index)
    {
        // The cast is needed because the plain parameter class has no getParameterID; the hosted
        // one does.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (hosted, nullptr);
        // The host sees the VST3 form of the ID rather than the plug-in's own string, so the
        // expected string goes through the same conversion before the comparison.
        EXPECT_EQ (hosted->getParameterID(), PluginHost::vst3ParameterIdFor (expectedIdentifiers[index]))
            << expectedIdentifiers[index];
        EXPECT_EQ (hosted->getName (256), expectedNames[index]);
    }

    // Index 7 carries the same display name, so the name alone does not tell the two bypasses
    // apart. The pointer comparison shows which one the host treats as its bypass switch.
    EXPECT_EQ (parameters[14]->getName (256), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), parameters[14]);
}

TEST_F (EndToEndTest, StateSavedFromOneInstanceRestoresIntoAnother)
{
    // Both live outside the inner block, which destroys the source instance before the target is
    // loaded. The values can then reach the target through the saved bytes and not through a
    // living instance.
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

    // An empty blob would leave the restore below with nothing to prove.
    ASSERT_GT (state.getSize(), 0u);

    auto target = load();
    ASSERT_NE (target, nullptr);
    PluginHost::restoreState (*target, state);

    juce::StringArray valuesAfter;
    for (auto* parameter : target->getParameters())
        valuesAfter.add (parameter->getCurrentValueAsText());

    // Compares the display text of every parameter, the client's own bypass included, so those not
    // set above must match as well.
    EXPECT_EQ (valuesAfter, valuesBefore);
    // Checks the raw value too, since text is rounded. Drive text 7.5 on a scale up to 20 is 7.5 /
    // 20 = 0.375 normalised, give or take 0.0001.
    EXPECT_NEAR (PluginHost::findParameter (*target, "drive")->getValue(), 7.5f / 20.0f, 1.0e-4f);
}

TEST_F (EndToEndTest, CorruptStateChangesNothing)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "tone", "4"));
    // Taken after the change to tone, so the reference holds a value that the host has set. The
    // comparison below is byte for byte and relies on two saves without a change between them
    // giving equal blobs.
    const auto before = PluginHost::saveState (*instance);

    // Keeps the first third, so the blob starts like a real state and breaks off partway: 900
    // bytes would become 300.
    juce::MemoryBlock truncated (before.getData(), before.getSize() / 3);
    // The 11 is the length of the text without its terminating zero.
    const juce::MemoryBlock bad[] = { truncated, juce::MemoryBlock ("not a state", 11) };

    for (const auto& blob : bad)
    {
        PluginHost::restoreState (*instance, blob);
        EXPECT_EQ (PluginHost::saveState (*instance), before);
    }
}

TEST_F (EndToEndTest, DamagedStatesChangeNothingAndTheNextStateStillLoads)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    // Tone and thrust are set before the snapshot. Thrust matters again below, where its 6.4 must
    // survive a partly usable state and read back as "6.40".
    ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "tone", "4"));
    ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "thrust", "6.4"));
    const auto before = PluginHost::saveState (*instance);

    // A second instance supplies an intact state whose drive of 2.5 differs from the 3.5 that the
    // partly usable inputs carry, so the two loads can be told apart.
    auto source = load();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (PluginHost::setParameterFromText (*source, "drive", "2.5"));
    const auto valid = PluginHost::saveState (*source);

    for (const auto& input : DamagedInputs::states())
    {
        SCOPED_TRACE (input.name);
        // The wrapper itself is intact, so the host layer unpacks it and the damage arrives at the
        // plug-in's own state reader. The previous test damages the wrapper instead.
        PluginHost::restoreState (*instance, hostStateHolding (input.bytes));

        // An empty keptParameter marks an input that must be refused as a whole. Otherwise part of
        // it is usable: one parameter takes its value from the state while another keeps the value
        // it had.
        if (input.keptParameter.isEmpty())
        {
            EXPECT_EQ (PluginHost::saveState (*instance), before);
        }
        else
        {
            // The kept parameter still shows the 6.4 set at the start, while the loaded one shows
            // 3.5 from the damaged state.
            EXPECT_EQ (PluginHost::findParameter (*instance, input.keptParameter)->getCurrentValueAsText(), "6.40");
            EXPECT_EQ (PluginHost::findParameter (*instance, input.loadedParameter)->getCurrentValueAsText(), "3.500");
        }

        // Loads an intact state straight after the damaged one, to show that the instance still
        // accepts states.
        PluginHost::restoreState (*instance, valid);
        EXPECT_EQ (PluginHost::findParameter (*instance, "drive")->getCurrentValueAsText(), "2.500");
        // Puts the starting values back for the next input. Without this the following comparison
        // with the first snapshot would find drive at 2.5.
        PluginHost::restoreState (*instance, before);
    }
}

namespace
{
// The command-line test host, run as a user would, on files in a folder of its own.
class TestHostCommandLine : public EndToEndTest
{
protected:
    // The member initialisers have already made the folder when this runs. If it is missing, the
    // fatal failure keeps the test body from running.
    void SetUp() override { ASSERT_TRUE (folder.isDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    /** Runs the test host with the given arguments; returns its exit code and fills its output. */
    juce::uint32 run (juce::StringArray arguments, juce::String& printed)
    {
        // The program path has to come first in the list. The arguments were passed by value, so
        // the caller's list stays as it was.
        arguments.insert (0, juce::File (ZELVARON_TEST_HOST).getFullPathName());
        ScopedChildProcess process;
        // When the process cannot start, 255 stands in for an exit code and the output string is
        // left untouched. Callers that expect 0 then fail.
        if (! process.start (arguments))
            return 255;

        // Reads the output before waiting. A child that fills its output pipe blocks until someone
        // reads it, so waiting first could stall both sides.
        printed = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return process.getExitCode();
    }

    // Writes the input file through the test host's own signal command, so a test must call this
    // before it renders. The return value is the exit code, 0 on success.
    juce::uint32 makeSignal (const char* seconds)
    {
        juce::String printed;
        return run ({ "signal", input.getFullPathName(), "--seconds", seconds }, printed);
    }

    // Members are initialised in the order they are declared, so the folder must stay above the
    // two files built from it.
    const juce::File folder = freshFolder ("zelvaron-cli");
    const juce::File input = folder.getChildFile ("in.wav");
    const juce::File output = folder.getChildFile ("out.wav");
};
} // namespace

TEST_F (TestHostCommandLine, ListsAndRenders)
{
    EXPECT_EQ (makeSignal ("0.5"), 0u);

    juce::String listing;
    EXPECT_EQ (run ({ "info", bundle.getFullPathName() }, listing), 0u) << listing;
    EXPECT_TRUE (listing.contains ("name: Zelvaron")) << listing;
    EXPECT_TRUE (listing.contains ("vendor: Kestrel Moor"));
    EXPECT_TRUE (listing.contains (juce::String ("version: ") + ZELVARON_VERSION));
    EXPECT_TRUE (listing.contains ("parameters: 15"));

    juce::String rendered;
    EXPECT_EQ (run ({ "render", bundle.getFullPathName(), input.getFullPathName(), output.getFullPathName(),
                      "--set", "drive=5" }, rendered), 0u) << rendered;

    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    EXPECT_TRUE (PluginHost::readWav (output, audio, sampleRate));
    // Half a second at 44100 Hz is 22050 samples, so the render must keep the input's length and
    // not append the latency.
    EXPECT_EQ (audio.getNumSamples(), 22050);
    EXPECT_EQ (sampleRate, 44100.0);
}

TEST_F (TestHostCommandLine, RendersTheHostBypass)
{
    ASSERT_EQ (makeSignal ("0.25"), 0u);

    juce::String rendered;
    // The high drive would colour the sound if bypass failed to take hold. Blocks of 100 do not
    // divide the signal evenly: 0.25 s is 11025 samples, which is 110 blocks and 25 samples over.
    ASSERT_EQ (run ({ "render", bundle.getFullPathName(), input.getFullPathName(), output.getFullPathName(),
                      "--set", "drive=9", "--host-bypass", "--block", "100" }, rendered), 0u) << rendered;

    juce::AudioBuffer<float> in, out;
    double rate = 0.0;
    ASSERT_TRUE (PluginHost::readWav (input, in, rate));
    ASSERT_TRUE (PluginHost::readWav (output, out, rate));
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples());
    // A result of -1 means that no sample differs. The delay is expected because bypassed sound
    // must still arrive with the latency reported at this sample rate.
    EXPECT_EQ (firstDifference (out, delayed (in, oversamplerLatency()), 0, out.getNumSamples()), -1);
}

TEST_F (TestHostCommandLine, DamagedStatesLoadIntoTheBundleWithoutHarm)
{
    // The listing without any state is the reference. Every run is a new process with a new
    // instance, so nothing has to be restored between inputs as in the in-process test.
    juce::String defaults;
    ASSERT_EQ (run ({ "info", bundle.getFullPathName() }, defaults), 0u) << defaults;
    const auto state = folder.getChildFile ("damaged.state");

    for (const auto& input : DamagedInputs::states())
    {
        SCOPED_TRACE (input.name);
        const auto wrapped = hostStateHolding (input.bytes);
        ASSERT_TRUE (state.replaceWithData (wrapped.getData(), wrapped.getSize()));

        juce::String printed;
        // A damaged state must not make the command fail, so the exit code is 0 even for inputs
        // that are refused.
        ASSERT_EQ (run ({ "info", bundle.getFullPathName(), "--load-state", state.getFullPathName() }, printed), 0u) << printed;

        if (input.keptParameter.isEmpty())
        {
            EXPECT_EQ (printed, defaults);
        }
        else
        {
            // Lines of "index, id, name, text, normalised value".
            const auto line = [] (const juce::String& listing, const char* name)
            {
                // The tabs on both sides make the match cover a whole field, so "Drive" finds
                // neither "Drive Model" nor "Thrust Pre Drive".
                for (const auto& l : juce::StringArray::fromLines (listing))
                    if (l.contains (juce::String ("\t") + name + "\t"))
                        return l;
                return juce::String();
            };
            EXPECT_EQ (line (printed, "Thrust"), line (defaults, "Thrust"));
            EXPECT_TRUE (line (printed, "Drive").contains ("\t3.500\t")) << printed;
        }
    }
}

TEST_F (EndToEndTest, RendersSaturatedAudioWithTheReportedLatency)
{
    struct Case { double sampleRate; int latency; };
    // Latency depends on the sample rate: at 44.1 kHz the oversampler's delay is reported, at 96
    // kHz none.
    const Case cases[] = { { 44100.0, oversamplerLatency() }, { 96000.0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto instance = load (c.sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (instance->getLatencySamples(), c.latency);
        ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "drive", "8"));

        const auto input = TestSignals::musicalPhrase (c.sampleRate, 1.0);
        // Rendering happens in place, so a copy is processed and the input stays available for the
        // comparison.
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

        // The energy rules out silence, and the mean difference rules out a plug-in that passes
        // its input through unchanged. That mean adds both channels together and divides by the
        // length of one.
        EXPECT_GT (energy, 1.0);
        EXPECT_GT (difference / output.getNumSamples(), 1.0e-3);
    }
}

TEST_F (EndToEndTest, ANonFiniteParameterFromTheHostNeitherSilencesNorPoisonsTheSound)
{
    // Floats that scale, colour and widen the signal, an int and a bool.
    const char* const identifiers[] = { "tone", "spatial", "inputTrim", "outputTrim", "drive", "toneMode", "autoGain" };
    const auto input = TestSignals::musicalPhrase (44100.0, 1.0);

    auto renderedRms = [&input] (juce::AudioPluginInstance& instance)
    {
        auto output = input;
        PluginHost::render (instance, output, 512);
        EXPECT_TRUE (allFinite (output));
        // Measures the second half of the first channel, so sound that starts well and then dies
        // away is caught.
        return output.getRMSLevel (0, output.getNumSamples() / 2, output.getNumSamples() / 2);
    };

    for (const auto* identifier : identifiers)
    {
        SCOPED_TRACE (identifier);
        // A new instance for each identifier keeps one parameter's NaN from affecting the result
        // for the next.
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        auto* parameter = PluginHost::findParameter (*instance, identifier);
        ASSERT_NE (parameter, nullptr);

        // A host writing NaN through the parameter, then putting it back.
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        EXPECT_GT (renderedRms (*instance), 0.01f);

        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        // The second render uses the same instance, so a NaN that had lodged in its running state
        // would still show after the parameter is back at its default.
        EXPECT_GT (renderedRms (*instance), 0.01f);
    }
}

namespace
{
// The two ways to bypass: the plug-in's own "bypass" parameter, and the separate switch that the
// VST3 client adds for the host.
enum class Bypass { parameter, host };

// A failed assertion leaves this helper and marks the test as failed, but the caller carries on.
void setBypass (juce::AudioPluginInstance& instance, Bypass kind, bool on)
{
    if (kind == Bypass::parameter)
        ASSERT_TRUE (PluginHost::setParameterFromText (instance, "bypass", on ? "1" : "0"));
    else
        ASSERT_TRUE (PluginHost::setHostBypass (instance, on));
}
} // namespace

TEST_F (EndToEndTest, BypassedRenderIsTheInputDelayedByTheReportedLatency)
{
    const auto oversampled = oversamplerLatency();
    // With a latency of zero the oversampled cases could not show that bypass delays the sound.
    ASSERT_GT (oversampled, 0);

    struct Case { double sampleRate; int latency; };
    const Case cases[] = { { 44100.0, oversampled }, { 48000.0, oversampled }, { 96000.0, 0 } };

    for (const auto kind : { Bypass::parameter, Bypass::host })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind == Bypass::host ? "host bypass at " : "bypass parameter at ") + juce::String (c.sampleRate));
            auto instance = load (c.sampleRate, 256);
            ASSERT_NE (instance, nullptr);
            // The expected output is built from this latency, so a wrong report stops the test
            // here instead of showing up as a sample mismatch.
            ASSERT_EQ (instance->getLatencySamples(), c.latency);
            // Set before the first block, so there is no transition and the comparison can start
            // at sample 0.
            setBypass (*instance, kind, true);

            const auto input = TestSignals::musicalPhrase (c.sampleRate, 0.5);
            auto output = input;
            PluginHost::render (*instance, output, 256);

            EXPECT_EQ (firstDifference (output, delayed (input, c.latency), 0, output.getNumSamples()), -1);
        }
}

TEST_F (EndToEndTest, SwitchingBypassMidRenderKeepsTimeAlignment)
{
    // Fully dry, no widening: processed audio is the input through the
    // oversampling filters alone, so a render that was never bypassed shows
    // where every processed sample belongs.
    const auto latency = oversamplerLatency();
    const auto input = TestSignals::musicalPhrase (44100.0, 1.0);
    // Chosen off the block grid: in blocks of 64, the first stretch of 10007 samples is 156 blocks
    // and 23 samples over. The switches therefore follow short blocks as well as full ones.
    const int switches[] = { 10007, 17011, 26003, 33013 };

    for (const auto blockSize : { 64, 333, 512 })
    {
        SCOPED_TRACE (blockSize);
        // Both instances are prepared for 512 samples, the largest of the block sizes tried, so no
        // block exceeds what they were told to expect.
        auto switched = load (44100.0, 512);
        auto reference = load (44100.0, 512);
        ASSERT_NE (switched, nullptr);
        ASSERT_NE (reference, nullptr);

        for (auto* instance : { switched.get(), reference.get() })
        {
            ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "mix", "0"));
            ASSERT_TRUE (PluginHost::setParameterFromText (*instance, "spatial", "0"));
        }

        // Processed, bypassed by the parameter, processed, bypassed by the host, processed.
        auto output = input;
        int start = 0;
        for (int piece = 0; piece <= 4; ++piece)
        {
            // Four switches make five pieces; the last one runs to the end of the buffer.
            const auto end = piece < 4 ? switches[piece] : output.getNumSamples();
            // This buffer refers to the samples of output without copying them, so each render
            // writes its stretch straight into place. Piece 1 covers samples 10007 to 17010.
            juce::AudioBuffer<float> stretch (output.getArrayOfWritePointers(), 2, start, end - start);
            PluginHost::render (*switched, stretch, blockSize);

            // The change comes after the piece has been rendered, so it takes effect with the
            // first sample of the next one.
            if (piece == 0) setBypass (*switched, Bypass::parameter, true);
            if (piece == 1) setBypass (*switched, Bypass::parameter, false);
            if (piece == 2) setBypass (*switched, Bypass::host, true);
            if (piece == 3) setBypass (*switched, Bypass::host, false);
            start = end;
        }

        auto expected = input;
        PluginHost::render (*reference, expected, blockSize);
        const auto late = delayed (input, latency);

        // A bypassed stretch plays the input of `latency` samples before, from its
        // first sample on: the samples the processed path still held, then the rest.
        for (const auto& [from, to] : { std::pair { switches[0], switches[1] }, std::pair { switches[2], switches[3] } })
        {
            EXPECT_EQ (firstDifference (output, late, from, to), -1) << from;
            // Makes sure the bypassed stretch begins on actual sound, so a gap of silence at the
            // switch could not pass as a match.
            EXPECT_NE (late.getSample (0, from), 0.0f);
        }

        // Processed audio is the same as if bypass had never been touched, up to
        // the switch and, once the oversampling filters have forgotten the
        // stretch they missed, after it.
        constexpr int filterMemory = 256;
        EXPECT_EQ (firstDifference (output, expected, 0, switches[0]), -1);
        // The comparison resumes 256 samples after the switch back, here from 17011 + 256 = 17267
        // up to the next switch at 26003.
        EXPECT_EQ (firstDifference (output, expected, switches[1] + filterMemory, switches[2]), -1);
        EXPECT_EQ (firstDifference (output, expected, switches[3] + filterMemory, output.getNumSamples()), -1);
    }
}
