#pragma once

#include "engine/LstmModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The saturation core: a ramped input gain, 10 Hz high-pass filters before and after the LSTM
    models, a fixed output gain per model, and model switching in stages (crossfade, fade-out with
    DC correction, a silent swap with warm-up, fade-in) spread over consecutive blocks.

    prepare, process and reset must not overlap; setModelIndex may come from any thread at any
    time. Nothing on the audio thread allocates: every buffer is sized in prepare.
*/
class NeuralDriveEngine
{
public:
    /** Loads the three embedded models into both channels and selects model A. Exceptions of the
        model loader pass through.
    */
    NeuralDriveEngine();
    ~NeuralDriveEngine();

    void prepare (double newSampleRate, int maximumBlockSize);
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    void reset() noexcept;

    /** Sets the input gain the ramp moves to (and the conditioning target), clamped to 0 ... 1. */
    void setDrive (float newDrive) noexcept;

    /** Requests model 0 (A), 1 (B) or 2 (C); out-of-range indices are clamped. */
    void setModelIndex (int index) noexcept;

    void loadModels();

    /** The model-switch stage due on a finished block (crossfade, fade, DC correction or swap);
        the last step of process.
    */
    void runStageMachine (juce::AudioBuffer<float>& buffer) noexcept;

    void warmUpModels (LstmModel* channel0, LstmModel* channel1, float conditioningTarget) noexcept;

    static constexpr int numModels = 3;
    static constexpr float modelOutputGains[numModels] = { 2.6f, 2.37f, 3.35f };

    static constexpr int crossfadeLength = 512;
    static constexpr int warmUpLength = 128;
    static constexpr int driveRampChunk = 256;

    /** The stage blocks of a model switch. `switchStage` counts them down by one per block, so a
        stage's value is also the number of stage blocks left, this one included.
    */
    enum class SwitchStage : int
    {
        idle = 0,
        fadeInFinish = 1,        // gain ramp from g(1) up to 1
        fadeInThreeQuarters = 2, // constant gain 0.75
        fadeInHalf = 3,          // constant gain 0.5, where prepare starts the fade-in
        fadeInQuarter = 4,       // constant gain 0.25
        fadeInStart = 5,         // gain ramp from silence up to g(5)
        swap = 6,                // snapshot, silence, warm-up and swap
        fadeOutHold = 7,         // constant gain g(7), DC correction
        fadeOutStart = 8         // new DC target, gain ramp from 1 down to g(8), DC correction
    };

    /** The gain of a fade-out (8, 7) or fade-in (5 ... 1) stage. */
    static float stageGain (int stage) noexcept;

    /** The four 10 Hz high-pass filters of one channel: two before the model, two after it. */
    struct ChannelFilters
    {
        void prepare (const juce::dsp::ProcessSpec& spec);
        void reset() noexcept;
        float processBeforeModel (float x) noexcept;
        float processAfterModel (float x) noexcept;

        juce::dsp::StateVariableTPTFilter<float> firstBeforeModel, secondBeforeModel, firstAfterModel, secondAfterModel;
    };

    std::atomic<int> switchStage { 0 };
    std::atomic<bool> modelActive { false };
    std::atomic<bool> conditioned { false };
    float drive = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveSmoother;
    double sampleRate = 44100.0;
    std::atomic<int> modelIndex { 0 };
    LstmModel models[2 * numModels];
    LstmModel* currentModels[2] {};
    LstmModel* nextModels[2] {};
    std::atomic<bool> crossfadeActive { false };
    std::atomic<int> crossfadePosition { 0 };
    juce::SpinLock switchLock;
    juce::AudioBuffer<float> fadeBuffer;
    ChannelFilters filters[2];
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dcOffsetSmoother;

private:
    void runCrossfade (juce::AudioBuffer<float>& buffer, int position) noexcept;
    void runStage (SwitchStage stage, juce::AudioBuffer<float>& buffer) noexcept;
    void setDcTargetFromBlockStart (const juce::AudioBuffer<float>& buffer) noexcept;
    void addDcRamp (juce::AudioBuffer<float>& buffer) noexcept;
    void swapModels (juce::AudioBuffer<float>& buffer) noexcept;

    /** Runs the two channels' models over their blocks: both in one pass over the weights when
        they are the two instances of one model, else one after the other. The results are the same.
    */
    void runModels (LstmModel& channel0, LstmModel& channel1, float* samples0, float* samples1, int numSamples,
                    bool isConditioned, float conditioningTarget) noexcept;

    // Per model: its two channels' instances hold the same weights (checked once when loaded).
    bool channelsShareWeights[numModels] {};

    // Scratch owned by the audio thread, sized before any audio runs.
    juce::AudioBuffer<float> warmUpBuffer;
    float driveRamp[driveRampChunk] {};

    // The filters hold no state until prepared, so nothing may be processed before that.
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeuralDriveEngine)
};
