#pragma once

#include "engine/LstmNetwork.h"

#include <juce_core/juce_core.h>

/** One trained saturation model for one channel: a 40-unit LSTM with a dense output layer and a
    skip connection, optionally taking a conditioning value beside the sample.

    Constructed zero-filled (every weight and state value 0), which outputs 0 for every sample.
*/
class LstmModel
{
public:
    LstmModel() = default;

    /** Parses one model text (the JSON layout of the shipped model files) into this instance.
        Throws an exception derived from std::exception when the text does not parse, lacks a key,
        holds a value of the wrong type or an array of the wrong shape.
    */
    void loadFromJson (const juce::MemoryBlock& text);

    /** Runs the model over a block in place: every sample x becomes forward (x) + x. With
        `conditioned`, the two-input network runs with a conditioning value that ramps from the
        previous block's target to `conditioningTarget` over the block.

        A sample that is not finite reaches the network as 0 (and leaves as the model's output for
        0), so one bad sample from a host cannot poison the recurrent state.
    */
    void runBlock (float* samples, int numSamples, bool conditioned, float conditioningTarget) noexcept;

    /** Runs two models that hold the same weights (the two channels' instances of one model)
        over a block each, both advanced in one pass over the weights per sample. Each block and
        each model's state end exactly as the model's own runBlock would leave them.
    */
    static void runBlockPair (LstmModel& first, LstmModel& second, float* firstSamples, float* secondSamples,
                              int numSamples, bool conditioned, float conditioningTarget) noexcept;

    /** True when both networks of the two models hold the same weights, bit for bit. */
    bool hasSameWeightsAs (const LstmModel& other) const noexcept;

    /** Clears the recurrent state of the network this model's input size selects. */
    void resetState() noexcept;

    int inputSize = 1;
    float lastConditioning = 0.0f;
    float conditioningStep = 0.0f;
    bool conditioningRamping = false;
    LstmNetwork<1> network1;
    LstmNetwork<2> network2;

private:
    void startConditioningRamp (int numSamples, float conditioningTarget) noexcept;
    float conditioningAt (int sampleIndex, float conditioningTarget) const noexcept;
};
