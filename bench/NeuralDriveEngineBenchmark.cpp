// Cost of the saturation core: the engine on a stereo block, one bare LSTM step on each of the
// two vector paths (the one-channel 256-bit step is the yardstick for the engine's figure), and
// the step that advances both channels' instances of one model in one pass.

#include "bench/BenchmarkCounters.h"
#include "engine/NeuralDriveEngine.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;

void fillMusicLikeSignal (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            buffer.setSample (channel, k, 0.2f * std::sin (0.031f * (float) k + (float) channel) + 0.05f * std::sin (0.37f * (float) k));
}

void engineStereoBlock (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;

    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (48000.0, blockSize);
    engine->setDrive (0.5f);

    juce::AudioBuffer<float> source (numChannels, blockSize), block (numChannels, blockSize);
    fillMusicLikeSignal (source);

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, source, channel, 0, blockSize);

        engine->process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    setPerSampleCounter (state, blockSize * numChannels, "per_sample_per_channel");
}

LstmModel loadModelA()
{
    LstmModel model;
    model.loadFromJson (juce::MemoryBlock (BinaryData::A_96_json, static_cast<size_t> (BinaryData::A_96_jsonSize)));
    return model;
}

template <bool UseAvx>
void bareLstmStep (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;

    if (UseAvx && ! hasAvx())
    {
        state.SkipWithError ("this processor has no AVX");
        return;
    }

    auto model = std::make_unique<LstmModel> (loadModelA());
    auto& network = model->network1;

    // A precomputed input keeps the measured loop down to the step itself.
    std::vector<float> input (1024);
    for (size_t k = 0; k < input.size(); ++k)
        input[k] = 0.1f * std::sin (0.01f * (float) k);

    size_t k = 0;

    for (auto _ : state)
    {
        const float* x = &input[k++ & 1023];
        benchmark::DoNotOptimize (UseAvx ? network.forwardAvx (x) : network.forwardSse (x));
    }

    setPerSampleCounter (state, 1.0, "per_step");
}

// Both channels' instances of model A in one pass over the weights, per sample and channel.
template <bool UseAvx>
void bareLstmStepPair (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;

    if (UseAvx && ! hasAvx())
    {
        state.SkipWithError ("this processor has no AVX");
        return;
    }

    auto left = std::make_unique<LstmModel> (loadModelA());
    auto right = std::make_unique<LstmModel> (*left);

    std::vector<float> input (1024);
    for (size_t k = 0; k < input.size(); ++k)
        input[k] = 0.1f * std::sin (0.01f * (float) k);

    size_t k = 0;
    float outputs[2];

    for (auto _ : state)
    {
        const float* x0 = &input[k & 1023];
        const float* x1 = &input[(k + 512) & 1023];
        ++k;

        if (UseAvx)
            LstmNetwork<1>::forwardPairAvx (left->network1, right->network1, x0, x1, outputs);
        else
            LstmNetwork<1>::forwardPairSse (left->network1, right->network1, x0, x1, outputs);

        benchmark::DoNotOptimize (outputs);
    }

    setPerSampleCounter (state, 2.0, "per_sample_per_channel");
}

// On a shared machine the fastest of several repetitions is the figure to compare
// (--benchmark_repetitions=10 --benchmark_report_aggregates_only=true).
double fastest (const std::vector<double>& values)
{
    return *std::min_element (values.begin(), values.end());
}
} // namespace

BENCHMARK (engineStereoBlock)->Name ("NeuralDriveEngine/stereo512")->ComputeStatistics ("min", fastest);
BENCHMARK (bareLstmStep<false>)->Name ("LstmStep/sse128")->ComputeStatistics ("min", fastest);
BENCHMARK (bareLstmStep<true>)->Name ("LstmStep/avx256")->ComputeStatistics ("min", fastest);
BENCHMARK (bareLstmStepPair<false>)->Name ("LstmStepPair/sse128")->ComputeStatistics ("min", fastest);
BENCHMARK (bareLstmStepPair<true>)->Name ("LstmStepPair/avx256")->ComputeStatistics ("min", fastest);
