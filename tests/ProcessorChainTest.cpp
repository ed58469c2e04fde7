/*
 * Plays test signals through whole processors by way of the host-facing calls and judges the
 * result by exact samples, by levels or by the processor's own members. Most checks share one
 * path: parameters are set, the processor is prepared, a signal is rendered in host-sized blocks,
 * and the output is held against a reference, a second processor or the delayed input. State
 * carries over from one block to the next inside a processor, so the order of the renders in a
 * test is part of what it checks. Rates up to 48 kHz exercise the oversampled path and higher ones
 * the path without oversampling, which is why many tests run at both.
 */
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/AllocationCounter.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
// The JUCE base class learns the rate and block size only from the first call; prepareToPlay alone
// would leave getSampleRate() unset, and a later test reads it. Calling this again on the same
// processor is allowed and is itself tested.
void prepare (ZelvaronAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

// Processes in place: the caller's buffer holds the output afterwards. The MIDI buffer is empty
// and made anew for every call.
void process (ZelvaronAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Runs the whole signal through in host blocks of the given size.
juce::AudioBuffer<float> render (ZelvaronAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    // The output starts as a copy, so the input stays intact and can be rendered again or compared
    // with the result.
    juce::AudioBuffer<float> output (input);

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The block refers to the memory of the output buffer instead of copying it, so what the
        // processor writes lands directly in the result. The last block takes what is left: 1031
        // samples in blocks of 512 are sent as 512, 512 and 7.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        juce::jmin (blockSize, output.getNumSamples() - start));
        process (processor, block);
    }

    return output;
}

// The range must lie inside the buffer and length must be above zero, since the sum is divided by
// it.
float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // Summing in double keeps small squares from being lost against a large running total.
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += static_cast<double> (buffer.getSample (channel, i)) * buffer.getSample (channel, i);
    return static_cast<float> (std::sqrt (sum / length));
}
} // namespace

TEST (ProcessorPreparation, ReportsTheOversamplerLatencyOnlyWhenOversampling)
{
    const auto oversampledLatency = oversamplerLatency();
    // With a latency of 0 the oversampled and plain rows below could not be told apart, so the
    // test stops here.
    ASSERT_GT (oversampledLatency, 0);

    struct Case { double sampleRate; int factor; int latency; };
    // The rows move between factor 1 and factor 0 and back, so a latency or an oversampler setting
    // left over from the row before shows up as a mismatch.
    const Case cases[] = {
        { 44100.0, 1, oversampledLatency }, { 96000.0, 0, 0 },     { 48000.0, 1, oversampledLatency },
        { 88200.0, 0, 0 },                  { 192000.0, 0, 0 },    { 44100.0, 1, oversampledLatency },
    };

    // One processor prepared again and again, as a host changing its rate would.
    ZelvaronAudioProcessor processor;

    for (const auto& c : cases)
    {
        prepare (processor, c.sampleRate, 512);
        EXPECT_EQ (processor.oversamplingFactor, c.factor) << c.sampleRate;
        EXPECT_EQ (processor.getLatencySamples(), c.latency) << c.sampleRate;
        // The row before has just played a block, so a zero here means that preparing clears the
        // meter.
        EXPECT_EQ (processor.outputLevel.load(), 0.0f);

        auto buffer = stereoTones (512, c.sampleRate);
        process (processor, buffer);
        EXPECT_TRUE (allFinite (buffer));
    }
}

TEST (ProcessorPreparation, KeepsWorkingAfterReleaseResources)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 48000.0, 256);
    const auto input = stereoTones (4096, 48000.0);
    render (processor, input, 256);

    processor.releaseResources();
    // The latency stays reported after the release, and the oversampler must still exist because
    // it is read through its pointer here.
    EXPECT_EQ (processor.getLatencySamples(), static_cast<int> (processor.wetOversampler->getLatencyInSamples()));

    // There is no second prepare: the processor has to play on with what it kept through the
    // release.
    auto after = render (processor, input, 256);
    EXPECT_TRUE (allFinite (after));
    // Only the second half is measured, which leaves out the start. The floor tells real sound
    // from silence, which would also pass as finite.
    EXPECT_GT (rms (after, 0, 2048, 2048), 0.001f);
}

// Bypass has two entrances, the parameter read by processBlock and the host's own
// processBlockBypassed. Both must give the input unchanged but delayed, so that a host
// compensating for the reported latency keeps its tracks aligned.
TEST (ProcessorChain, BypassPassesTheBlockAsLateAsTheLatencyAndFreezesTheMeter)
{
    struct Case { double sampleRate; bool hostBypass; };
    const Case cases[] = { { 44100.0, false }, { 44100.0, true }, { 96000.0, false }, { 96000.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + (c.hostBypass ? " host bypass" : " bypass parameter"));
        ZelvaronAudioProcessor processor;
        prepare (processor, c.sampleRate, 512);
        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency, c.sampleRate <= 48000.0 ? static_cast<int> (processor.wetOversampler->getLatencyInSamples()) : 0);

        // The warm-up fills the bypass delay with known samples while the chain is active. It has
        // to be longer than the latency, because its tail is what the bypassed output begins with.
        const auto warmup = stereoTones (2048, c.sampleRate);
        render (processor, warmup, 512);
        const auto level = processor.outputLevel.load();
        // A meter still at zero would make the later check that it froze pass without proving
        // anything.
        ASSERT_GT (level, 0.0f);

        // The odd length leaves a short final block on both routes: 7 samples after two blocks of
        // 512, or 4 samples after 79 blocks of 13.
        const auto input = stereoTones (1024 + 7, c.sampleRate, 0.5f, 7);
        juce::AudioBuffer<float> output (input);

        if (c.hostBypass)
        {
            juce::MidiBuffer midi;
            // Blocks shorter than the delay, so that the line wraps inside and across them.
            for (int start = 0; start < output.getNumSamples(); start += 13)
            {
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start,
                                                juce::jmin (13, output.getNumSamples() - start));
                processor.processBlockBypassed (block, midi);
            }
        }
        else
        {
            setReal (processor.bypassParam, 1.0f);
            output = render (processor, input, 512);
        }

        // The first samples are the end of the processed warm-up's input.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                // With a latency of 10, for example, output samples 0 to 9 would be warm-up
                // samples 2038 to 2047, and output sample 10 would be input sample 0. At 96 kHz
                // the latency is 0, so only the second branch is taken.
                const auto expected = i < latency ? warmup.getSample (channel, warmup.getNumSamples() - latency + i)
                                                  : input.getSample (channel, i - latency);
                // Exact equality is intended: a gain, a filter or a fade at the switch into bypass
                // would alter the samples.
                ASSERT_EQ (output.getSample (channel, i), expected) << "channel " << channel << ", sample " << i;
            }

        // Bypassed audio was played since the level was read, so the same value means that the
        // meter was not updated.
        EXPECT_EQ (processor.outputLevel.load(), level);
    }
}

// The two bypass routes are switched with different periods, 3 and 4 steps, so their combinations
// come round every 12 steps and 24 steps play them twice. At steps 10 and 22 the parameter and the
// host bypass are on together.
TEST (ProcessorChain, BypassSwitchesNeverAllocate)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 44100.0, 512);
    ASSERT_GT (processor.getLatencySamples(), 0);

    juce::AudioBuffer<float> block (2, 512);
    // 1553 samples are more than the 512 prepared for, so the processor must handle three full
    // pieces and a rest of 17 without growing a buffer.
    juce::AudioBuffer<float> longBlock (2, 512 * 3 + 17);
    const auto material = stereoTones (longBlock.getNumSamples(), 44100.0);
    juce::MidiBuffer midi;

    for (int step = 0; step < 24; ++step)
    {
        setReal (processor.bypassParam, step % 3 == 1 ? 1.0f : 0.0f);
        block.makeCopyOf (stereoTones (512, 44100.0, 0.3f, step), true);
        // Both buffers are refilled because the previous step processed them in place. Passing
        // true lets the copy reuse the memory already held.
        longBlock.makeCopyOf (material, true);

        // The counter is made after the test signals, whose buffers do allocate, so that it
        // watches the processor calls alone.
        AllocationCounter counter;
        if (step % 4 == 2)
        {
            processor.processBlockBypassed (block, midi);
            processor.processBlockBypassed (longBlock, midi);
        }
        else
        {
            processor.processBlock (block, midi);
            processor.processBlock (longBlock, midi);
        }
        ASSERT_EQ (counter.count(), 0u) << "step " << step;
    }
}

// The mix is not set, so the test relies on its default being fully wet. A dry buffer still at
// zero after eight blocks shows that no input was written to it.
TEST (ProcessorChain, FullyWetLeavesTheDryPathAlone)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    render (processor, stereoTones (4096, 48000.0), 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < processor.dryBuffer.getNumSamples(); ++i)
            ASSERT_EQ (processor.dryBuffer.getSample (channel, i), 0.0f);
}

TEST (ProcessorChain, FullyDryIsTheInputThroughTheSameOversamplingFilters)
{
    constexpr int blockSize = 256;
    ZelvaronAudioProcessor processor;
    setReal (processor.mixParam, 0.0f);
    setReal (processor.spatialParam, 0.0f);
    // A strong drive makes any leak of the wet path into the output plainly different from the
    // reference.
    setReal (processor.driveParam, 12.0f);
    prepare (processor, 48000.0, blockSize);
    ASSERT_EQ (processor.oversamplingFactor, 1);

    const auto input = stereoTones (8192, 48000.0);
    const auto output = render (processor, input, blockSize);

    // The arguments stand for two channels, one stage of doubling, equiripple FIR filters, maximum
    // quality and no rounding of the latency to whole samples. They have to match the processor's
    // dry path, or the exact comparison fails.
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing (blockSize);
    juce::AudioBuffer<float> expected (input);

    for (int start = 0; start < expected.getNumSamples(); start += blockSize)
    {
        // The sub-block has a fixed length, which works because 8192 is exactly 32 blocks of 256.
        auto block = juce::dsp::AudioBlock<float> (expected).getSubBlock (static_cast<size_t> (start), blockSize);
        // Going up and straight down again with nothing in between leaves just the response and
        // delay of the filters, which is what the dry path should add.
        reference.processSamplesUp (block);
        reference.processSamplesDown (block);
    }

    // Once the mix ramp has reached 0 the output is the dry path alone.
    EXPECT_TRUE (equalSamples (output, expected, 2048));
}

// Two processors separate the two halves of auto-gain: the scaling ahead of the drive is
// reproduced from outside, so that the make-up gain after it is the one remaining difference.
TEST (ProcessorChain, AutoGainScalesTheDriveInputAndMatchesTheLevels)
{
    constexpr double rate = 96000.0;
    constexpr int blockSize = 512;
    constexpr int length = 2 * 96000;

    // Five whole cycles per block, so that every block measures the same level.
    juce::AudioBuffer<float> input (2, length);
    // 937.5 Hz at 96 kHz has a period of 102.4 samples, and five periods make the 512 samples of a
    // block.
    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, 0.3f * std::sin (juce::MathConstants<float>::twoPi * 937.5f * static_cast<float> (i / rate)));

    // The drive section of "with" hears the input scaled by the auto-gain
    // factor; "without" gets the same scaled input from outside.
    juce::AudioBuffer<float> prescaled (input);
    prescaled.applyGain (0.219568f);

    ZelvaronAudioProcessor with, without;
    for (auto* p : { &with, &without })
    {
        setReal (p->driveParam, 10.0f);
        setReal (p->spatialParam, 0.0f);
        prepare (*p, rate, blockSize);
    }
    // The other processor keeps the default, which has auto-gain on.
    setReal (without.autoGainParam, 0.0f);

    const auto outWith = render (with, input, blockSize);
    const auto outWithout = render (without, prescaled, blockSize);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& state = with.autoGainStates[static_cast<size_t> (channel)];
        const auto gain = state.makeupGain.getTargetValue();
        // The make-up gain is the level before the drive over the level after it, held between 0.1
        // and 3. Levels of 0.2 and 0.1 ask for 2, while 0.2 and 0.04 would ask for 5 and get 3.
        EXPECT_NEAR (gain, juce::jlimit (0.1f, 3.0f, state.preLevel / state.postLevel), 1.0e-6f);
        // Staying strictly inside both limits shows that the ratio itself was used. At a limit the
        // levels would no longer be matched, and the decibel check below would lose its ground.
        EXPECT_GT (gain, 0.1f);
        EXPECT_LT (gain, 3.0f);

        // Only the make-up gain, settled to within rounding, separates the two.
        for (int i = length - blockSize; i < length; ++i)
        {
            const auto expected = outWithout.getSample (channel, i) * gain;
            // The tolerance grows with the sample, and the small constant keeps it from vanishing
            // where the wave crosses zero.
            ASSERT_NEAR (outWith.getSample (channel, i), expected, 1.0e-5f * std::abs (expected) + 1.0e-9f) << i;
        }

        const auto levelIn = rms (input, channel, length - 9600, 9600);
        const auto levelOut = rms (outWith, channel, length - 9600, 9600);
        // Half a decibel is a level ratio of about 1.06. Both levels are taken over the last tenth
        // of a second, long after the gain has settled.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (levelOut / levelIn), 0.0f, 0.5f);
    }
}

// With no signal the levels before and after the drive give no usable ratio. The target must then
// be exactly 1, neither a NaN nor one of the limits.
TEST (ProcessorChain, SilenceAsksForUnityMakeUp)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 44100.0, 512);
    juce::AudioBuffer<float> silence (2, 512 * 20);
    silence.clear();
    render (processor, silence, 512);

    for (const auto& state : processor.autoGainStates)
        EXPECT_EQ (state.makeupGain.getTargetValue(), 1.0f);
}

TEST (ProcessorChain, UserFiltersStayOutAtTheEdgesOfTheirRanges)
{
    const auto input = stereoTones (8192, 44100.0);

    // A new processor for every call keeps filter memory and ramps of one setting from reaching
    // the next.
    auto renderWith = [&input] (float highpass, float lowpass)
    {
        ZelvaronAudioProcessor processor;
        setReal (processor.highpassFreqParam, highpass);
        setReal (processor.lowpassFreqParam, lowpass);
        prepare (processor, 44100.0, 512);
        return render (processor, input, 512);
    };

    const auto defaults = renderWith (20.0f, 20000.0f);
    // Sample-for-sample equality means that the filter is skipped, since even one tuned to the
    // edge would change some samples. The high-pass is still out at 21 Hz and in at 22; the
    // low-pass is out at 19900 Hz and in at 19899.
    EXPECT_TRUE (equalSamples (renderWith (21.0f, 19900.0f), defaults));
    EXPECT_FALSE (equalSamples (renderWith (22.0f, 20000.0f), defaults));
    EXPECT_FALSE (equalSamples (renderWith (20.0f, 19899.0f), defaults));
}

TEST (ProcessorChain, AFilterSwitchedOutFreezesAndResumes)
{
    ZelvaronAudioProcessor processor;
    setReal (processor.highpassFreqParam, 100.0f);
    prepare (processor, 44100.0, 512);
    const auto input = stereoTones (4096, 44100.0);
    render (processor, input, 512);

    // The filter is taken by value, so the probe runs on a copy and leaves the processor's own
    // filter untouched. The impulse response reflects both its coefficients and its memory, which
    // makes it a fingerprint of the whole state.
    auto probe = [] (juce::dsp::StateVariableTPTFilter<float> filter)
    {
        std::vector<float> out;
        for (int i = 0; i < 64; ++i)
            out.push_back (filter.processSample (0, i == 0 ? 1.0f : 0.0f));
        return out;
    };

    const auto frozen = probe (processor.highpassFilters[0]);
    // 20 Hz switches the filter out. The fingerprint must survive the whole render, which shows
    // that neither the audio nor the new frequency reached the filter.
    setReal (processor.highpassFreqParam, 20.0f);
    render (processor, input, 512);
    EXPECT_EQ (probe (processor.highpassFilters[0]), frozen);

    setReal (processor.highpassFreqParam, 100.0f);
    render (processor, input, 512);
    // Back at 100 Hz the filter has the same tuning as before, so a different fingerprint comes
    // from its memory moving on with the signal.
    EXPECT_NE (probe (processor.highpassFilters[0]), frozen);
}

TEST (ProcessorChain, ThrustKeepsBaseRateConstantsWithoutOversampling)
{
    for (const auto rate : { 48000.0, 96000.0 })
    {
        ZelvaronAudioProcessor processor;
        prepare (processor, rate, 512);
        auto block = stereoTones (512, rate);
        process (processor, block);

        // Inside the oversampled section it ran at twice the rate; it always
        // leaves the block with the host rate's constants.
        EXPECT_EQ (processor.thrustCompressor.sampleRate, rate);
        // The coefficient follows from a time of 0.0003 s: at 48 kHz that is 14.4 samples and
        // gives about 0.067. Left at the doubled rate it would be 28.8 samples and about 0.034.
        // The constant goes through float first to carry the same rounding as a float parameter.
        EXPECT_FLOAT_EQ (processor.thrustCompressor.gainAttack,
                         static_cast<float> (1.0 - std::exp (-1.0 / (static_cast<double> (0.0003f) * rate))));
    }
}

// An average over zero samples would divide by zero, and a peak over none would drop to zero.
// Either would disturb levels that later blocks build on, so the empty block must leave them
// exactly as they were.
TEST (ProcessorChain, AnEmptyBlockChangesNoLevel)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 44100.0, 512);
    render (processor, stereoTones (4096, 44100.0), 512);

    const auto outputLevel = processor.outputLevel.load();
    const auto preLevel = processor.autoGainStates[0].preLevel;
    const auto postLevel = processor.autoGainStates[0].postLevel;

    juce::AudioBuffer<float> empty (2, 0);
    process (processor, empty);

    EXPECT_EQ (processor.outputLevel.load(), outputLevel);
    EXPECT_EQ (processor.autoGainStates[0].preLevel, preLevel);
    EXPECT_EQ (processor.autoGainStates[0].postLevel, postLevel);
}

// A host may send more samples than it announced. Both processors get the same 3372 samples, and
// the split inside the long blocks has to fall on the same boundaries as separate calls, or ramps
// and per-block levels would drift apart.
TEST (ProcessorChain, LongBlocksEqualThePiecesTheHostCouldHaveSent)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        const auto input = stereoTones (512 * 6 + 300, rate);

        ZelvaronAudioProcessor whole, pieces;
        for (auto* p : { &whole, &pieces })
        {
            // These values differ from the defaults so that the dry path, the tone stage and the
            // high-pass take part in the comparison.
            setReal (p->mixParam, 60.0f);
            setReal (p->toneParam, 5.0f);
            setReal (p->highpassFreqParam, 80.0f);
            prepare (*p, rate, 512);
        }

        // 1024 and then 2348 samples at once, against blocks of 512.
        juce::AudioBuffer<float> outWhole (input);
        juce::AudioBuffer<float> first (outWhole.getArrayOfWritePointers(), 2, 0, 1024);
        // These 2348 samples divide into four pieces of 512 and one of 300, the same as the last
        // five blocks of the other processor.
        juce::AudioBuffer<float> rest (outWhole.getArrayOfWritePointers(), 2, 1024, outWhole.getNumSamples() - 1024);
        process (whole, first);
        process (whole, rest);

        EXPECT_TRUE (equalSamples (outWhole, render (pieces, input, 512))) << rate;
        EXPECT_EQ (whole.outputLevel.load(), pieces.outputLevel.load());
    }
}

TEST (ProcessorChain, MonoRunsTheChainOnOneChannel)
{
    ZelvaronAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout has to be accepted before preparing, since the channel count is settled by then;
    // without it the one-channel buffers below would not fit the processor.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    setReal (processor.mixParam, 50.0f);
    prepare (processor, 48000.0, 256);

    juce::AudioBuffer<float> input (1, 8192);
    const auto stereo = stereoTones (8192, 48000.0);
    input.copyFrom (0, 0, stereo, 0, 0, 8192);
    const auto output = render (processor, input, 256);

    EXPECT_TRUE (allFinite (output));
    EXPECT_FALSE (equalSamples (output, input));
    EXPECT_GT (processor.outputLevel.load(), 0.0f);
}

// A model change takes several blocks, so the test looks at the request, the stage counter and the
// models in use at different times.
TEST (ProcessorChain, DriveModelAutomationSwitchesTheEngine)
{
    ZelvaronAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    const auto input = stereoTones (512 * 4, 48000.0);
    render (processor, input, 512);

    // The first block compared -1 with 0: a request for the model already playing changes nothing.
    EXPECT_EQ (processor.lastDriveModelIndex, 0);
    EXPECT_FALSE (processor.driveEngine.crossfadeActive.load());
    EXPECT_EQ (processor.driveEngine.switchStage.load(), 0);

    // Setting the same value again makes no request either.
    setReal (processor.driveModelParam, 0.0f);
    render (processor, input, 512);
    EXPECT_EQ (processor.driveEngine.switchStage.load(), 0);

    setReal (processor.driveModelParam, 2.0f);
    auto block = stereoTones (512, 48000.0);
    process (processor, block);
    // The request is taken up by the first block after the change, while the switch itself is
    // still under way.
    EXPECT_EQ (processor.driveEngine.modelIndex.load(), 2);
    EXPECT_EQ (processor.lastDriveModelIndex, 2);

    // A crossfade block and eight stage blocks later model C plays on both channels.
    render (processor, stereoTones (512 * 9, 48000.0), 512);
    EXPECT_EQ (processor.driveEngine.switchStage.load(), 0);
    EXPECT_EQ (processor.driveEngine.currentModels[0], &processor.driveEngine.models[2]);
    // The right channel's models sit three places after the left channel's, so model 2 is entry 2
    // on the left and entry 5 on the right.
    EXPECT_EQ (processor.driveEngine.currentModels[1], &processor.driveEngine.models[5]);
}

TEST (ProcessorChain, StereoTrimRampSettlesWithBothChannelsAgreeing)
{
    ZelvaronAudioProcessor processor;
    setReal (processor.inputTrimParam, 6.0f);
    setReal (processor.autoGainParam, 0.0f);
    setReal (processor.mixParam, 0.0f);
    setReal (processor.spatialParam, 0.0f);
    prepare (processor, 96000.0, 512);

    // Fully dry without oversampling: the output is the trimmed input itself.
    juce::AudioBuffer<float> input (2, 512 * 12);
    // A constant input makes every output sample a direct reading of the gain at that moment.
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, 0.25f);

    const auto output = render (processor, input, 512);
    // 6 dB is a factor of about 1.995, so the settled output is close to 0.499.
    const auto gain = std::pow (10.0f, 6.0f / 20.0f);

    // Early in the ramp the channels have different gains at the same index. This confirms that
    // the ramp was still moving, so that the exact agreement checked at the end is a result of
    // settling.
    EXPECT_NE (output.getSample (0, 100), output.getSample (1, 100));
    for (int i = output.getNumSamples() - 512; i < output.getNumSamples(); ++i)
    {
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i));
        ASSERT_FLOAT_EQ (output.getSample (0, i), 0.25f * gain);
    }
}

TEST (ProcessorChain, RecoversFromNonFiniteInputWithinOneBlock)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        // Half dry, so that the input reaches the output past the drive section, and
        // auto gain on, so that it reaches the level detectors.
        ZelvaronAudioProcessor processor;
        setReal (processor.mixParam, 50.0f);
        prepare (processor, rate, 256);
        render (processor, stereoTones (256 * 4, rate), 256);

        // The bad samples reach both channels and both signs of infinity. A filter that keeps its
        // past output would hold on to such a value and spoil everything after it, unless its
        // state is reset.
        auto poisoned = stereoTones (256, rate, 0.3f, 5);
        poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        poisoned.setSample (0, 11, std::numeric_limits<float>::infinity());
        poisoned.setSample (1, 200, -std::numeric_limits<float>::infinity());
        process (processor, poisoned);

        // The poisoned block's own output is not checked; the promise tested is that the blocks
        // following it are finite.
        const auto after = render (processor, stereoTones (256 * 8, rate, 0.3f, 6), 256);
        EXPECT_TRUE (allFinite (after)) << rate;
        EXPECT_TRUE (std::isfinite (processor.outputLevel.load())) << rate;

        for (const auto& state : processor.autoGainStates)
        {
            EXPECT_TRUE (std::isfinite (state.preLevel)) << rate;
            EXPECT_TRUE (std::isfinite (state.postLevel)) << rate;
        }
    }
}

TEST (ProcessorChain, ProcessBlockNeverAllocates)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        ZelvaronAudioProcessor processor;
        prepare (processor, rate, 512);
        auto warmup = stereoTones (512 * 4, rate);
        render (processor, warmup, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::AudioBuffer<float> longBlock (2, 512 * 3 + 17);
        const auto material = stereoTones (longBlock.getNumSamples(), rate);
        juce::MidiBuffer midi;

        // The periods of 2, 3, 4, 5 and 20 steps differ, so the settings meet in changing
        // combinations, and the filters are switched in and out while audio runs.
        for (int step = 0; step < 40; ++step)
        {
            // Parameter changes come from the message thread in a host; the
            // values the audio thread reads are plain atomics.
            setReal (processor.driveParam, static_cast<float> (step % 20));
            setReal (processor.mixParam, step % 3 == 0 ? 100.0f : 40.0f);
            setReal (processor.toneModeParam, static_cast<float> (step % 3));
            setReal (processor.toneParam, 6.0f);
            setReal (processor.thrustPreDriveParam, step % 2 == 0 ? 1.0f : 0.0f);
            setReal (processor.highpassFreqParam, step % 4 == 0 ? 20.0f : 150.0f);
            setReal (processor.lowpassFreqParam, step % 5 == 0 ? 20000.0f : 12000.0f);
            // The two model requests come 15 steps apart, which leaves many blocks for the first
            // switch to finish and has the counter watch both.
            if (step == 5)
                setReal (processor.driveModelParam, 1.0f);
            if (step == 20)
                setReal (processor.driveModelParam, 2.0f);

            block.makeCopyOf (stereoTones (512, rate, 0.3f, step), true);
            longBlock.makeCopyOf (material, true);

            AllocationCounter counter;
            processor.processBlock (block, midi);
            processor.processBlock (longBlock, midi);
            ASSERT_EQ (counter.count(), 0u) << "step " << step << " at " << rate;
        }

        // Confirms that the last request was taken up, so the loop did cover a model change.
        EXPECT_EQ (processor.driveEngine.modelIndex.load(), 2);
    }
}

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

// Floats, ints and bools: every kind of parameter the chain reads.
const char* const everyParameter[] = {
    "drive", "tone", "thrust", "toneMode", "driveModel", "autoGain", "thrustPreDrive",
    "bypass", "inputTrim", "outputTrim", "mix", "spatial", "highpassFreq", "lowpassFreq",
};

// Takes a block index instead of a sample position: block 7 of 512 covers samples 3584 to 4095.
float blockRms (const juce::AudioBuffer<float>& buffer, int channel, int block, int blockSize)
{
    return rms (buffer, channel, block * blockSize, blockSize);
}
} // namespace

TEST (ProcessorChain, ANonFiniteParameterValuePlaysAsTheDefault)
{
    constexpr int blockSize = 512;
    const auto whileWritten = stereoTones (blockSize * 8, 44100.0);
    const auto afterwards = stereoTones (blockSize * 8, 44100.0, 0.3f, 2);

    ZelvaronAudioProcessor reference;
    prepare (reference, 44100.0, blockSize);
    // Serves as the yardstick for the NaN rows, which must play exactly like a processor whose
    // parameters were never touched.
    const auto atDefaults = render (reference, whileWritten, blockSize);

    // One parameter at a time, then all of them at once.
    std::vector<std::vector<const char*>> rows;
    // Fourteen rows with one parameter and a last row with all of them, each tried with three
    // values, make 45 processors.
    for (const auto* id : everyParameter)
        rows.push_back ({ id });
    rows.emplace_back (std::begin (everyParameter), std::end (everyParameter));

    for (const auto& ids : rows)
        for (const auto value : { notANumber, infinity, -infinity })
        {
            SCOPED_TRACE (juce::String (ids.size() == 1 ? ids[0] : "every parameter") + " at " + juce::String (value));
            ZelvaronAudioProcessor processor;
            prepare (processor, 44100.0, blockSize);

            // As a host writes it: a normalised value, handed to the parameter unchanged.
            // The float and int ranges clamp an infinity to one of their ends; a NaN
            // stays NaN, and a bool keeps whatever it is given.
            for (const auto* id : ids)
                processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value);

            const auto written = render (processor, whileWritten, blockSize);

            for (const auto* id : ids)
            {
                auto* parameter = processor.valueTreeState.getParameter (id);
                // The good value is written by the same route as the bad one, so the test also
                // shows that a parameter can still be set after holding a NaN.
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            }

            const auto after = render (processor, afterwards, blockSize);

            EXPECT_TRUE (allFinite (written));
            EXPECT_TRUE (allFinite (after));
            EXPECT_TRUE (std::isfinite (processor.outputLevel.load()));

            // Only NaN has to match the defaults. An infinity is clamped to an end of a float or
            // int range, which is a valid setting with a sound of its own.
            if (std::isnan (value))
            {
                EXPECT_TRUE (equalSamples (written, atDefaults));
            }

            // Finite output could also be silence from a stage that got stuck, so the last of the
            // eight blocks must carry sound on both channels.
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_GT (blockRms (after, channel, 7, blockSize), 0.005f) << channel;
        }
}

TEST (ProcessorChain, AStateGoneNonFiniteIsResetAndTheOutputRecovers)
{
    constexpr int blockSize = 512;

    // The set-up runs before preparing and the poison after a warm-up of four blocks, so the
    // damage hits a chain that is already playing.
    struct Case
    {
        const char* what;
        double sampleRate;
        std::function<void (ZelvaronAudioProcessor&)> setUp;
        std::function<void (ZelvaronAudioProcessor&)> poison;
    };

    // A block of finite samples near the largest float overflows inside the
    // filters of the dry path and the widener; the others put a NaN straight
    // into one stage's state, however it could get there.
    auto hugeBlock = [] (ZelvaronAudioProcessor& p)
    {
        // The largest float is about 3.4e38, so samples near 3.0e38 are still valid input, but a
        // filter adding a few of them runs over to infinity.
        auto huge = stereoTones (blockSize, p.getSampleRate(), 3.0e38f, 9);
        AllocationCounter counter;
        process (p, huge);
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_TRUE (allFinite (huge));
    };
    // A half-dry mix keeps the dry path running, so its filters see the huge samples too.
    auto halfDry = [] (ZelvaronAudioProcessor& p) { setReal (p.mixParam, 50.0f); };
    auto mode = [] (int toneMode)
    {
        // The tone mode is captured by value because the returned function is called long after
        // this one has ended.
        return [toneMode] (ZelvaronAudioProcessor& p)
        {
            setReal (p.toneParam, 5.0f);
            setReal (p.toneModeParam, static_cast<float> (toneMode));
        };
    };
    auto nothing = [] (ZelvaronAudioProcessor&) {};

    // In the filter rows a NaN is fed through processSample and its return value dropped: the
    // filter's memory is what stays damaged. The rows use both rates and different channels, so a
    // recovery that covers only one path or one side fails.
    const Case cases[] = {
        { "near-limit block, oversampled", 44100.0, halfDry, hugeBlock },
        { "near-limit block", 96000.0, halfDry, hugeBlock },
        { "Pultec filter", 44100.0, mode (0),
          [] (ZelvaronAudioProcessor& p) { p.toneShaper.pultecFilters[0].lowBoost.processSample (0, notANumber); } },
        { "Lofi Warm smoothing", 44100.0, mode (2),
          [] (ZelvaronAudioProcessor& p) { p.toneShaper.lofiWarmChannels[1].previousOutput = notANumber; } },
        { "widener all-pass", 44100.0, nothing,
          [] (ZelvaronAudioProcessor& p) { p.spatialWidener.allpassLeft[0].processSample (0, notANumber); } },
        { "user high-pass", 96000.0, [] (ZelvaronAudioProcessor& p) { setReal (p.highpassFreqParam, 100.0f); },
          [] (ZelvaronAudioProcessor& p) { p.highpassFilters[1].processSample (0, notANumber); } },
        // The Thrust after the engine turns the engine's NaN into silence, which would hide it.
        { "engine filter, Thrust after it", 44100.0, nothing,
          [] (ZelvaronAudioProcessor& p) { p.driveEngine.filters[0].firstAfterModel.processSample (0, notANumber); } },
        { "engine filter, Thrust before it", 96000.0, [] (ZelvaronAudioProcessor& p) { setReal (p.thrustPreDriveParam, 1.0f); },
          [] (ZelvaronAudioProcessor& p) { p.driveEngine.filters[1].firstAfterModel.processSample (0, notANumber); } },
        { "auto-gain detector", 44100.0, nothing,
          [] (ZelvaronAudioProcessor& p) { p.autoGainStates[0].postDetector.processSample (0, notANumber); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (c.sampleRate));
        ZelvaronAudioProcessor processor;
        c.setUp (processor);
        prepare (processor, c.sampleRate, blockSize);
        render (processor, stereoTones (blockSize * 4, c.sampleRate), blockSize);

        c.poison (processor);
        // This block is ordinary audio, so anything non-finite in its output can come only from
        // the damaged state. It must already be finite itself, with no block given up to the
        // recovery.
        auto next = stereoTones (blockSize, c.sampleRate, 0.3f, 3);
        {
            // The recovery runs on the audio thread like the rest of the block.
            AllocationCounter counter;
            process (processor, next);
            EXPECT_EQ (counter.count(), 0u);
        }
        EXPECT_TRUE (allFinite (next));

        const auto after = render (processor, stereoTones (blockSize * 6, c.sampleRate, 0.3f, 4), blockSize);
        EXPECT_TRUE (allFinite (after));

        // Resetting a stage must not leave it mute, so the sixth block after the recovery has to
        // be audible on both channels.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_GT (blockRms (after, channel, 5, blockSize), 0.005f) << channel;

        EXPECT_TRUE (std::isfinite (processor.outputLevel.load()));
        for (const auto& state : processor.autoGainStates)
        {
            EXPECT_TRUE (std::isfinite (state.preLevel));
            EXPECT_TRUE (std::isfinite (state.postLevel));
        }
    }
}

// A smoothed level that once becomes infinite stays so, because a fraction of infinity is still
// infinity. One normal block after the loud one is therefore enough to show whether the levels
// recovered.
TEST (ProcessorChain, ABlockThatOverflowsTheLevelsLeavesThemFiniteAtOnce)
{
    constexpr int blockSize = 512;

    // Half dry, so that the loud block reaches the output and the meter.
    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ZelvaronAudioProcessor processor;
        setReal (processor.mixParam, 50.0f);
        prepare (processor, rate, blockSize);
        render (processor, stereoTones (blockSize * 4, rate), blockSize);

        // The samples fit a float easily, but their squares, around 1e60, go far beyond its limit
        // of about 3.4e38. This overflows a level measured in float while the audio itself may
        // remain finite.
        auto loud = stereoTones (blockSize, rate, 1.0e30f, 9);
        process (processor, loud);

        auto next = stereoTones (blockSize, rate, 0.3f, 3);
        process (processor, next);
        EXPECT_TRUE (std::isfinite (processor.outputLevel.load()));

        for (const auto& state : processor.autoGainStates)
        {
            EXPECT_TRUE (std::isfinite (state.preLevel));
            EXPECT_TRUE (std::isfinite (state.postLevel));
        }
    }
}
