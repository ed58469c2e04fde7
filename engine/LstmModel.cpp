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
            const auto x = finiteOrZero (samples[k]);
            samples[k] = network1.forward (&x) + x;
        }

        return;
    }

    if (numSamples > 0)
    {
        if (conditioningTarget != lastConditioning || std::isnan (conditioningTarget) || std::isnan (lastConditioning))
        {
            conditioningStep = (conditioningTarget - lastConditioning) / static_cast<float> (numSamples);
            conditioningRamping = true;
        }
        else
        {
            conditioningRamping = false;
        }

        for (int k = 0; k < numSamples; ++k)
        {
            const auto conditioning = conditioningRamping ? lastConditioning + static_cast<float> (k + 1) * conditioningStep
                                                          : conditioningTarget;
            const float inputs[2] = { finiteOrZero (samples[k]), finiteOrZero (conditioning) };
            samples[k] = network2.forward (inputs) + inputs[0];
        }
    }

    lastConditioning = conditioningTarget;
}

void LstmModel::resetState() noexcept
{
    if (inputSize == 1)
        network1.resetState();
    else
        network2.resetState();
}
