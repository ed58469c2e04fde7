/*
 * Loads one of two LSTM networks from JSON text and runs it over audio in place, sample by sample,
 * adding the input back onto the network's output. The one-input network sees just the audio,
 * while the two-input network also gets a conditioning value that glides over each block from the
 * previous target to the new one. lastConditioning carries that target between blocks, so it is
 * replaced only after the samples are done.
 */
#include "engine/LstmModel.h"

#include "engine/LstmLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace
{
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void LstmModel::loadFromJson (const juce::MemoryBlock& text)
{
    const std::string bytes (static_cast<const char*> (text.getData()), text.getSize());
    // The flags make malformed text throw and treat comments in the JSON as errors.
    const auto document = nlohmann::json::parse (bytes, nullptr, true, false);

    inputSize = document.at (nlohmann::json::json_pointer ("/model_data/input_size")).get<int>();

    const auto& dict = document.at ("state_dict");

    if (inputSize == 1)
    {
        loadLstmLayer (dict, "rec.", network1, true);
        loadDenseLayer (dict, "lin.", network1, true);
    }
    else if (inputSize == 2)
    {
        loadLstmLayer (dict, "rec.", network2, true);
        loadDenseLayer (dict, "lin.", network2, true);
    }
}

void LstmModel::runBlock (float* samples, int numSamples, bool conditioned, float conditioningTarget) noexcept
{
    if (! conditioned)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            // The cleaned value feeds both the network and the skip, so a NaN sample yields the
            // network's output plus 0.
            const auto x = finiteOrZero (samples[k]);
            samples[k] = network1.forward (&x) + x;
        }

        return;
    }

    // The ramp divides by the sample count. An empty block skips it yet still adopts the target
    // below, so the next block starts from there.
    if (numSamples > 0)
    {
        startConditioningRamp (numSamples, conditioningTarget);

        for (int k = 0; k < numSamples; ++k)
        {
            const float inputs[2] = { finiteOrZero (samples[k]), finiteOrZero (conditioningAt (k, conditioningTarget)) };
            samples[k] = network2.forward (inputs) + inputs[0];
        }
    }

    lastConditioning = conditioningTarget;
}

// Both models must hold the same weights, because a two-channel kernel step reads only the first
// network's. Recurrent state stays separate.
void LstmModel::runBlockPair (LstmModel& first, LstmModel& second, float* firstSamples, float* secondSamples,
                              int numSamples, bool conditioned, float conditioningTarget) noexcept
{
    if (! conditioned)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const auto x0 = finiteOrZero (firstSamples[k]);
            const auto x1 = finiteOrZero (secondSamples[k]);
            float y[2];
            LstmNetwork<1>::forwardPair (first.network1, second.network1, &x0, &x1, y);
            firstSamples[k] = y[0] + x0;
            secondSamples[k] = y[1] + x1;
        }

        return;
    }

    if (numSamples > 0)
    {
        // Each model builds its own ramp, as their previous targets may differ.
        first.startConditioningRamp (numSamples, conditioningTarget);
        second.startConditioningRamp (numSamples, conditioningTarget);

        for (int k = 0; k < numSamples; ++k)
        {
            const float inputs0[2] = { finiteOrZero (firstSamples[k]), finiteOrZero (first.conditioningAt (k, conditioningTarget)) };
            const float inputs1[2] = { finiteOrZero (secondSamples[k]), finiteOrZero (second.conditioningAt (k, conditioningTarget)) };
            float y[2];
            LstmNetwork<2>::forwardPair (first.network2, second.network2, inputs0, inputs1, y);
            firstSamples[k] = y[0] + inputs0[0];
            secondSamples[k] = y[1] + inputs1[0];
        }
    }

    first.lastConditioning = conditioningTarget;
    second.lastConditioning = conditioningTarget;
}

bool LstmModel::hasSameWeightsAs (const LstmModel& other) const noexcept
{
    return inputSize == other.inputSize && network1.hasSameWeightsAs (other.network1) && network2.hasSameWeightsAs (other.network2);
}

void LstmModel::startConditioningRamp (int numSamples, float conditioningTarget) noexcept
{
    // NaN on either side counts as a change. The ramp is then NaN throughout and finiteOrZero
    // turns it into 0, also in the following block, which starts from that NaN.
    if (conditioningTarget != lastConditioning || std::isnan (conditioningTarget) || std::isnan (lastConditioning))
    {
        conditioningStep = (conditioningTarget - lastConditioning) / static_cast<float> (numSamples);
        conditioningRamping = true;
    }
    else
    {
        conditioningRamping = false;
    }
}

float LstmModel::conditioningAt (int sampleIndex, float conditioningTarget) const noexcept
{
    // From 0.2 to 0.6 over 4 samples the step is 0.1, giving 0.3, 0.4, 0.5, 0.6: the last sample
    // lands on the target, within rounding. Multiplying by the index avoids accumulating error.
    return conditioningRamping ? lastConditioning + static_cast<float> (sampleIndex + 1) * conditioningStep
                               : conditioningTarget;
}

void LstmModel::resetState() noexcept
{
    // lastConditioning is kept, so the next conditioned block still ramps from the previous
    // target.
    if (inputSize == 1)
        network1.resetState();
    else
        network2.resetState();
}
