#include "engine/NeuralDriveEngine.h"

#include "dsp/RampTarget.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int preRollSamples = 5000;
constexpr int dcMeanSamples = 32;
constexpr float crossfadeStep = 0.001953125f; // 1 / 512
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
    }

    const juce::SpinLock::ScopedLockType lock (switchLock);
    currentModels[0] = nextModels[0] = &models[0];
    currentModels[1] = nextModels[1] = &models[numModels];
    switchStage = 0;
    conditioned = models[0].inputSize > 1;
    modelIndex = 0;
    modelActive = true;
}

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

void NeuralDriveEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    fadeBuffer.clear();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 1 };

    for (auto& filter : filters)
    {
        filter.prepare (spec);
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        filter.setCutoffFrequency (10.0f);
        filter.setResonance (0.7071f);
    }

    dcOffsetSmoother.reset (static_cast<int> (std::floor (0.05 * sampleRate)));
    dcOffsetSmoother.setCurrentAndTargetValue (0.0f);
    driveSmoother.reset (static_cast<int> (std::floor (0.02 * sampleRate)));
    driveSmoother.setCurrentAndTargetValue (drive);

    for (auto* model : currentModels)
        if (model != nullptr)
            model->resetState();

    prepared = true;

    // Silence settles the filters and the models; a block size below 1 would never get there, so
    // such a call skips the pre-roll.
    if (maximumBlockSize >= 1)
    {
        juce::AudioBuffer<float> preRoll (2, maximumBlockSize);
        const int runs = (preRollSamples - 1) / maximumBlockSize + 1;

        for (int run = 0; run < runs; ++run)
        {
            preRoll.clear();
            process (preRoll);
        }
    }

    // A switch that has not reached its swap yet finishes in the coming blocks instead.
    if (! (crossfadeActive.load() || switchStage.load() >= 6))
        switchStage = 3;
}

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

    for (int channel = 0; channel < modelChannels; ++channel)
    {
        auto& first = filters[channel];
        auto& second = filters[2 + channel];
        auto* samples = channels[channel];

        for (int k = 0; k < numSamples; ++k)
            samples[k] = second.processSample (0, first.processSample (0, samples[k]));
    }

    const bool isConditioned = conditioned.load();

    for (int channel = 0; channel < modelChannels; ++channel)
        currentModels[channel]->runBlock (channels[channel], numSamples, isConditioned, drive);

    if (numSamples > 0)
    {
        const auto gain = modelOutputGains[juce::jlimit (0, numModels - 1, modelIndex.load())];

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::multiply (channels[channel], gain, numSamples);
    }

    for (int channel = 0; channel < modelChannels; ++channel)
    {
        auto& first = filters[4 + channel];
        auto& second = filters[6 + channel];
        auto* samples = channels[channel];

        for (int k = 0; k < numSamples; ++k)
            samples[k] = second.processSample (0, first.processSample (0, samples[k]));
    }

    runStageMachine (buffer);
}

void NeuralDriveEngine::runStageMachine (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    if (crossfadeActive.load())
    {
        const int position = crossfadePosition.load();

        if (position <= crossfadeLength - 1)
        {
            const int count = std::min (crossfadeLength - position, numSamples);

            // The snapshot is read from its start in every crossfade block.
            for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
            {
                auto* out = channels[channel];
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

            return;
        }
    }

    const int stage = switchStage.load();

    if (stage <= 0)
        return;

    const auto denominator = static_cast<float> (numSamples);

    const auto addDcRamp = [&]
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int k = 0; k < numSamples; ++k)
                channels[channel][k] += dcOffsetSmoother.getNextValue();
    };

    switch (stage)
    {
        case 8:
        {
            const int m = std::min (numSamples, dcMeanSamples);

            if (m > 0 && numChannels > 0)
            {
                float sum = 0.0f;

                for (int channel = 0; channel < numChannels; ++channel)
                    for (int k = 0; k < m; ++k)
                        sum += channels[channel][k];

                setRampTarget (dcOffsetSmoother, -(sum / static_cast<float> (m * numChannels)));
            }

            const auto g = stageGain (8);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int k = 0; k < numSamples; ++k)
                    channels[channel][k] *= 1.0f + static_cast<float> (k) * (g - 1.0f) / denominator;

            addDcRamp();
            break;
        }

        case 7:
            buffer.applyGain (stageGain (7));
            addDcRamp();
            break;

        case 6:
            swapModels (buffer);
            break;

        case 5:
        {
            const auto g = stageGain (5);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int k = 0; k < numSamples; ++k)
                    channels[channel][k] *= static_cast<float> (k) * g / denominator;

            break;
        }

        case 4:
        case 3:
        case 2:
            buffer.applyGain (stageGain (stage));
            break;

        case 1:
        {
            const auto g = stageGain (1);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int k = 0; k < numSamples; ++k)
                    channels[channel][k] *= g + static_cast<float> (k) * (1.0f - g) / denominator;

            break;
        }

        default:
            break;
    }

    --switchStage;
}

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
            conditioned = currentModels[0]->inputSize > 1;
        }
    }

    dcOffsetSmoother.setCurrentAndTargetValue (0.0f);
}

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
        channel0->runBlock (left, warmUpLength, isConditioned, conditioningTarget);
        channel1->runBlock (right, warmUpLength, isConditioned, conditioningTarget);

        for (int k = 0; k < warmUpLength; ++k)
        {
            left[k] *= 0.5f;
            right[k] *= 0.5f;
        }
    }
}

void NeuralDriveEngine::reset() noexcept
{
    for (auto* model : currentModels)
        if (model != nullptr)
            model->resetState();

    for (auto& filter : filters)
        filter.reset();
}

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

    switchStage = 8;
    modelIndex = i;
    modelActive = true;
}
