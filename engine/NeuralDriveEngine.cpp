/*
 * Drives audio through a pair of recurrent models, one per channel, and hides the change from one
 * model to another. A block passes through the ramped drive gain, two high-pass filters, the
 * model, a gain chosen by model index and two more high-pass filters, and then through whatever
 * switching step is due. A model request only records the wanted pair and arms the switch; the
 * processing calls then work through a 512-sample crossfade and eight stage blocks, with the
 * pointers exchanged in the silent one. The spin lock guards the pointer pairs, and preparation
 * must come before processing.
 */
#include "engine/NeuralDriveEngine.h"

#include "dsp/RampTarget.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int preRollSamples = 5000;
constexpr int dcMeanSamples = 32;
// Must stay the reciprocal of crossfadeLength, or the blend weight would no longer run from 0 up
// to 1 over the crossfade.
constexpr float crossfadeStep = 0.001953125f; // 1 / 512
constexpr float highPassCutoff = 10.0f;
constexpr float highPassResonance = 0.7071f;

/** Replaces every sample of the model channels (one or two) with step (channel, sample). Two
    channels go sample by sample in one loop, so that their chains of dependent operations overlap;
    each channel's result is the same as on its own.
*/
template <typename Step>
void forEachModelSample (float* const* channels, int modelChannels, int numSamples, Step step) noexcept
{
    if (modelChannels == 2)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            channels[0][k] = step (0, channels[0][k]);
            channels[1][k] = step (1, channels[1][k]);
        }
    }
    else if (modelChannels == 1)
    {
        for (int k = 0; k < numSamples; ++k)
            channels[0][k] = step (0, channels[0][k]);
    }
}

/** Every sample of every channel x (start + k * (end - start) / n), k the sample index. */
void applyGainRamp (juce::AudioBuffer<float>& buffer, float start, float end) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const auto denominator = static_cast<float> (numSamples);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int k = 0; k < numSamples; ++k)
            samples[k] *= start + static_cast<float> (k) * (end - start) / denominator;
    }
}
} // namespace

NeuralDriveEngine::NeuralDriveEngine()
{
    // Fixed sizes, allocated once here: the crossfade reads at most its own length of the
    // snapshot, and the warm-up signal is always this long.
    fadeBuffer.setSize (2, crossfadeLength);
    fadeBuffer.clear();
    warmUpBuffer.setSize (2, warmUpLength);
    warmUpBuffer.clear();

    loadModels();
}

NeuralDriveEngine::~NeuralDriveEngine() = default;

// Fills models[0] to models[2] for the first channel and models[3] to models[5] for the second.
// The channels need separate instances because the recurrent state is stored beside the weights.
// An exception from parsing leaves before the pointers are set and modelActive becomes true.
void NeuralDriveEngine::loadModels()
{
    const juce::MemoryBlock texts[numModels] = {
        { BinaryData::A_96_json, static_cast<size_t> (BinaryData::A_96_jsonSize) },
        { BinaryData::B_96_json, static_cast<size_t> (BinaryData::B_96_jsonSize) },
        { BinaryData::C_96_json, static_cast<size_t> (BinaryData::C_96_jsonSize) },
    };

    for (int index = 0; index < numModels; ++index)
    {
        models[index].loadFromJson (texts[index]);
        models[numModels + index].loadFromJson (texts[index]);
        channelsShareWeights[index] = models[index].hasSameWeightsAs (models[numModels + index]);
    }

    // The current and next pointers are set together under the lock that setModelIndex also takes,
    // so a request cannot land between them.
    const juce::SpinLock::ScopedLockType lock (switchLock);
    currentModels[0] = nextModels[0] = &models[0];
    currentModels[1] = nextModels[1] = &models[numModels];
    switchStage = static_cast<int> (SwitchStage::idle);
    conditioned = models[0].inputSize > 1;
    modelIndex = 0;
    modelActive = true;
}

// Raised-cosine gains, with the fade-out branch counting from 12 and the fade-in branch from 6.
// Stage 8 gives ratio 4/6 and gain 0.25, and stage 7 gives 5/6 and about 0.067. Stages 5 to 1 rise
// through about 0.067, 0.25, 0.5, 0.75 and 0.933. Stage 6 does not use the result, since the swap
// silences its block.
float NeuralDriveEngine::stageGain (int stage) noexcept
{
    constexpr double pi = 3.141592653589793;

    if (stage >= 7)
    {
        const auto ratio = static_cast<float> (12 - stage) / 6.0f;
        return static_cast<float> (0.5 * (1.0 + std::cos (pi * static_cast<double> (ratio))));
    }

    const auto ratio = static_cast<float> (6 - stage) / 6.0f;
    return static_cast<float> (0.5 * (1.0 - std::cos (pi * static_cast<double> (ratio))));
}

// Sets up filters and smoothers for the new rate, then runs silence through process itself so that
// filters and models have settled before real audio arrives. The drive smoother starts at the
// present drive, so the first block has no gain ramp.
void NeuralDriveEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    fadeBuffer.clear();

    // The filters are prepared for a single channel, as each channel owns its own set. The lower
    // limit of 1 keeps the specification valid for a zero block size.
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 1 };

    for (auto& channelFilters : filters)
        channelFilters.prepare (spec);

    // Ramp lengths are given in samples: at 48000 Hz this is 2400 for the DC correction and 960
    // for the drive.
    dcOffsetSmoother.reset (static_cast<int> (std::floor (0.05 * sampleRate)));
    dcOffsetSmoother.setCurrentAndTargetValue (0.0f);
    driveSmoother.reset (static_cast<int> (std::floor (0.02 * sampleRate)));
    driveSmoother.setCurrentAndTargetValue (drive);

    for (auto* model : currentModels)
        if (model != nullptr)
            model->resetState();

    // Must be set before the pre-roll, because process returns at once while it is false.
    prepared = true;

    // Silence settles the filters and the models; a block size below 1 would never get there, so
    // such a call skips the pre-roll.
    if (maximumBlockSize >= 1)
    {
        juce::AudioBuffer<float> preRoll (2, maximumBlockSize);
        // Rounds up to whole blocks: for a block size of 512, 4999 / 512 + 1 gives 10 runs, or
        // 5120 samples.
        const int runs = (preRollSamples - 1) / maximumBlockSize + 1;

        for (int run = 0; run < runs; ++run)
        {
            preRoll.clear();
            process (preRoll);
        }
    }

    // A switch that has not reached its swap yet finishes in the coming blocks instead.
    if (! (crossfadeActive.load() || switchStage.load() >= static_cast<int> (SwitchStage::swap)))
        switchStage = static_cast<int> (SwitchStage::fadeInHalf);
}

// Works in place, and an early return leaves the buffer as it came in. Channels beyond the second
// get the drive and output gains and the stage fades, but no filters and no model.
void NeuralDriveEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! prepared || ! modelActive.load() || currentModels[0] == nullptr || currentModels[1] == nullptr)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    // The ramp is taken in pieces so that a block of any length needs no more memory. A value
    // that is not finite (from the host, or an overflowing product) is replaced by silence
    // before it can reach the filters' or the models' state.
    for (int start = 0; start < numSamples; start += driveRampChunk)
    {
        const int length = std::min (driveRampChunk, numSamples - start);

        // The ramp values are drawn once per piece and reused for each channel. Drawing them
        // inside the channel loop would advance the smoother again and give the channels different
        // gains.
        for (int k = 0; k < length; ++k)
            driveRamp[k] = driveSmoother.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = channels[channel] + start;

            for (int k = 0; k < length; ++k)
            {
                const auto x = samples[k] * driveRamp[k];
                samples[k] = std::isfinite (x) ? x : 0.0f;
            }
        }
    }

    const int modelChannels = std::min (numChannels, 2);

    forEachModelSample (channels, modelChannels, numSamples,
                        [this] (int channel, float x) { return filters[channel].processBeforeModel (x); });

    const bool isConditioned = conditioned.load();

    // The models receive the unsmoothed drive as conditioning target, since runBlock makes its own
    // ramp across the block.
    if (modelChannels == 2)
        runModels (*currentModels[0], *currentModels[1], channels[0], channels[1], numSamples, isConditioned, drive);
    else if (modelChannels == 1)
        currentModels[0]->runBlock (channels[0], numSamples, isConditioned, drive);

    if (numSamples > 0)
    {
        const auto gain = modelOutputGains[juce::jlimit (0, numModels - 1, modelIndex.load())];

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::multiply (channels[channel], gain, numSamples);
    }

    forEachModelSample (channels, modelChannels, numSamples,
                        [this] (int channel, float x) { return filters[channel].processAfterModel (x); });

    runStageMachine (buffer);
}

// Does one thing per block: a running crossfade holds back the stages, so fadeOutStart begins in
// the block after the crossfade ends. From there the counter falls by one per block, 8 down to 0,
// where it rests. Stage length therefore follows the host's block size, while the crossfade is
// counted in samples.
void NeuralDriveEngine::runStageMachine (juce::AudioBuffer<float>& buffer) noexcept
{
    if (crossfadeActive.load())
    {
        const int position = crossfadePosition.load();

        if (position <= crossfadeLength - 1)
        {
            runCrossfade (buffer, position);
            return;
        }
    }

    const int stage = switchStage.load();

    if (stage <= static_cast<int> (SwitchStage::idle))
        return;

    runStage (static_cast<SwitchStage> (stage), buffer);
    --switchStage;
}

// Blends from the snapshot to the live signal: the live weight is 0 at position 0 and 511/512 at
// position 511. With blocks of 200 samples the counts are 200, 200 and 112, and the rest of the
// third block stays as processed. Reaching 512 ends the crossfade and rewinds the position for the
// next one.
void NeuralDriveEngine::runCrossfade (juce::AudioBuffer<float>& buffer, int position) noexcept
{
    const int count = std::min (crossfadeLength - position, buffer.getNumSamples());

    // The snapshot is read from its start in every crossfade block.
    for (int channel = 0; channel < std::min (buffer.getNumChannels(), 2); ++channel)
    {
        auto* out = buffer.getWritePointer (channel);
        const auto* snapshot = fadeBuffer.getReadPointer (channel);

        for (int k = 0; k < count; ++k)
        {
            const auto a = static_cast<float> (position + k) * crossfadeStep;
            out[k] = a * out[k] + (1.0f - a) * snapshot[k];
        }
    }

    if ((crossfadePosition += count) > crossfadeLength - 1)
    {
        crossfadeActive = false;
        crossfadePosition = 0;
    }
}

void NeuralDriveEngine::runStage (SwitchStage stage, juce::AudioBuffer<float>& buffer) noexcept
{
    const auto gain = stageGain (static_cast<int> (stage));

    switch (stage)
    {
        case SwitchStage::fadeOutStart:
            // The mean has to be measured before the gain ramp, which would otherwise scale the
            // samples it is taken from.
            setDcTargetFromBlockStart (buffer);
            applyGainRamp (buffer, 1.0f, gain);
            addDcRamp (buffer);
            break;

        case SwitchStage::fadeOutHold:
            buffer.applyGain (gain);
            addDcRamp (buffer);
            break;

        case SwitchStage::swap:
            swapModels (buffer);
            break;

        case SwitchStage::fadeInStart:
            applyGainRamp (buffer, 0.0f, gain);
            break;

        case SwitchStage::fadeInQuarter:
        case SwitchStage::fadeInHalf:
        case SwitchStage::fadeInThreeQuarters:
            buffer.applyGain (gain);
            break;

        case SwitchStage::fadeInFinish:
            applyGainRamp (buffer, gain, 1.0f);
            break;

        case SwitchStage::idle:
            break;
    }
}

// Averages up to 32 samples from the start of each channel into one value and aims the smoother at
// its negative, so a mean of 0.1 gives a target of -0.1. Shorter blocks use what they have, and an
// empty one keeps the old target and avoids a division by zero.
void NeuralDriveEngine::setDcTargetFromBlockStart (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int m = std::min (buffer.getNumSamples(), dcMeanSamples);

    if (m <= 0 || numChannels <= 0)
        return;

    float sum = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int k = 0; k < m; ++k)
            sum += buffer.getSample (channel, k);

    setRampTarget (dcOffsetSmoother, -(sum / static_cast<float> (m * numChannels)));
}

void NeuralDriveEngine::addDcRamp (juce::AudioBuffer<float>& buffer) noexcept
{
    // One ramp for all channels, taken in turn: channel 1 continues where channel 0 stopped.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int k = 0; k < buffer.getNumSamples(); ++k)
            samples[k] += dcOffsetSmoother.getNextValue();
    }
}

// Runs in the one silent block of a switch. The snapshot must be copied before the channels are
// cleared, or it would hold silence.
void NeuralDriveEngine::swapModels (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // Only the snapshot's first crossfadeLength samples are ever blended back in, so that much
    // is all the fixed-size buffer needs to keep.
    const int snapshotLength = std::min (numSamples, fadeBuffer.getNumSamples());

    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
        fadeBuffer.copyFrom (channel, 0, buffer, channel, 0, snapshotLength);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (channel), numSamples);

    // Local copies let the warm-up work on a fixed pair without holding the lock.
    LstmModel* incoming[2];

    {
        const juce::SpinLock::ScopedLockType lock (switchLock);
        incoming[0] = nextModels[0];
        incoming[1] = nextModels[1];
    }

    if (incoming[0] != nullptr && incoming[1] != nullptr)
    {
        // Outside the lock, so that a request from the message thread never waits for this.
        warmUpModels (incoming[0], incoming[1], drive);

        const juce::SpinLock::ScopedLockType lock (switchLock);

        if (nextModels[0] != nullptr && nextModels[1] != nullptr)
        {
            currentModels[0] = nextModels[0];
            currentModels[1] = nextModels[1];
            // Changes together with the pointers, so that the next block selects the network
            // matching the new model's input size.
            conditioned = currentModels[0]->inputSize > 1;
        }
    }

    // The correction belonged to the outgoing signal; from zero, the next switch starts its DC
    // ramp afresh.
    dcOffsetSmoother.setCurrentAndTargetValue (0.0f);
}

// Moves the recurrent state away from where it was last left by running 5 passes of 128 samples,
// 640 steps per model. Blocks are processed in place, so the first pass takes the sine and later
// passes take half the previous output. The audio is discarded and the state in the models is what
// remains.
void NeuralDriveEngine::warmUpModels (LstmModel* channel0, LstmModel* channel1, float conditioningTarget) noexcept
{
    if (channel0 == nullptr || channel1 == nullptr)
        return;

    const auto fs = static_cast<float> (sampleRate);
    auto* left = warmUpBuffer.getWritePointer (0);
    auto* right = warmUpBuffer.getWritePointer (1);

    // A 100 Hz sine of amplitude 0.001.
    for (int k = 0; k < warmUpLength; ++k)
        left[k] = right[k] = std::sin (static_cast<float> (k) * (628.31854f / fs)) * 0.001f;

    const bool isConditioned = conditioned.load();

    for (int pass = 0; pass < 5; ++pass)
    {
        runModels (*channel0, *channel1, left, right, warmUpLength, isConditioned, conditioningTarget);

        for (int k = 0; k < warmUpLength; ++k)
        {
            left[k] *= 0.5f;
            right[k] *= 0.5f;
        }
    }
}

// The pair path needs both instances of one model in channel order, such as models[1] with
// models[4], and weights found equal at loading. Other combinations run separately, because the
// pair step reads its weights from the first network alone.
void NeuralDriveEngine::runModels (LstmModel& channel0, LstmModel& channel1, float* samples0, float* samples1,
                                   int numSamples, bool isConditioned, float conditioningTarget) noexcept
{
    bool onePair = false;

    for (int index = 0; index < numModels; ++index)
        if (&channel0 == &models[index])
            onePair = &channel1 == &models[numModels + index] && channelsShareWeights[index];

    if (onePair)
    {
        LstmModel::runBlockPair (channel0, channel1, samples0, samples1, numSamples, isConditioned, conditioningTarget);
    }
    else
    {
        channel0.runBlock (samples0, numSamples, isConditioned, conditioningTarget);
        channel1.runBlock (samples1, numSamples, isConditioned, conditioningTarget);
    }
}

// Clears the history of the current models and the filters. Smoothers, crossfade position and
// switch stage keep their values, so a switch in progress carries on.
void NeuralDriveEngine::reset() noexcept
{
    for (auto* model : currentModels)
        if (model != nullptr)
            model->resetState();

    for (auto& channelFilters : filters)
        channelFilters.reset();
}

void NeuralDriveEngine::ChannelFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Two second-order sections in series give a fourth-order slope, 24 dB per octave, on each
    // side of the model.
    for (auto* filter : { &firstBeforeModel, &secondBeforeModel, &firstAfterModel, &secondAfterModel })
    {
        filter->prepare (spec);
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);
        filter->setCutoffFrequency (highPassCutoff);
        filter->setResonance (highPassResonance);
    }
}

void NeuralDriveEngine::ChannelFilters::reset() noexcept
{
    for (auto* filter : { &firstBeforeModel, &secondBeforeModel, &firstAfterModel, &secondAfterModel })
        filter->reset();
}

float NeuralDriveEngine::ChannelFilters::processBeforeModel (float x) noexcept
{
    // Channel index 0 is right for both channels, since each set of filters was prepared as mono.
    return secondBeforeModel.processSample (0, firstBeforeModel.processSample (0, x));
}

float NeuralDriveEngine::ChannelFilters::processAfterModel (float x) noexcept
{
    return secondAfterModel.processSample (0, firstAfterModel.processSample (0, x));
}

// The clamped value serves twice: the smoother turns it into the input gain, and drive is handed
// to the models as their conditioning target.
void NeuralDriveEngine::setDrive (float newDrive) noexcept
{
    // A NaN passes the clamp unchanged, as the comparisons are false for it.
    const auto d = newDrive < 0.0f ? 0.0f : (newDrive > 1.0f ? 1.0f : newDrive);
    drive = d;
    setRampTarget (driveSmoother, d);
}

void NeuralDriveEngine::setModelIndex (int index) noexcept
{
    const int i = juce::jlimit (0, numModels - 1, index);

    // Asking again for the selected model does nothing, so repeated calls with one index do not
    // restart a switch.
    if (i == modelIndex.load())
        return;

    const juce::SpinLock::ScopedLockType lock (switchLock);
    nextModels[0] = &models[i];
    nextModels[1] = &models[numModels + i];

    if (modelActive.load() && currentModels[0] != nullptr)
    {
        crossfadeActive = true;
        crossfadePosition = 0;
    }

    // Restarts the countdown from the top even when an earlier switch is still under way.
    switchStage = static_cast<int> (SwitchStage::fadeOutStart);
    modelIndex = i;
    modelActive = true;
}
