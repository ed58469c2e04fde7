// Cost of 2x oversampling up and down on stereo blocks of 512 samples, ours
// against the JUCE stage it replaces, in ns per host sample per channel.

#include "bench/BenchmarkCounters.h"
#include "processor/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int numChannels = 2;
constexpr int blockSize = 512;

// The fixed seed gives both benchmarks the same noise, and the channel index shifts the second
// channel's sine by one radian, so the two channels differ.
juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (numChannels, blockSize);
    juce::Random random (11);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, 0.5f * std::sin (0.03f * static_cast<float> (i) + static_cast<float> (c))
                                       + 0.05f * (random.nextFloat() - 0.5f));

    return input;
}

// Both oversamplers offer the same up and down calls, so one loop times them under equal
// conditions.
template <typename Oversampler>
void runUpAndDown (benchmark::State& state, Oversampler& oversampler)
{
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        // The down stage writes its result back into the buffer, so without this copy the next
        // pass would filter already filtered audio. The copy is timed for both oversamplers alike.
        buffer.makeCopyOf (input, true);
        auto block = juce::dsp::AudioBlock<float> (buffer);
        auto up = oversampler.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // One pass covers 2 * 512 = 1024 host samples, so a pass of 10.24 us is shown as 10n.
    setPerSampleCounter (state, static_cast<double> (numChannels * blockSize));
}

void halfBandOversampler (benchmark::State& state)
{
    HalfBandOversampler oversampler (true);
    oversampler.initProcessing (blockSize);
    runUpAndDown (state, oversampler);
}

void juceOversampling (benchmark::State& state)
{
    // The second argument is an exponent: 1 means 2^1 = 2 times the rate.
    juce::dsp::Oversampling<float> oversampler (numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                true, false);
    oversampler.initProcessing (blockSize);
    runUpAndDown (state, oversampler);
}
} // namespace

BENCHMARK (halfBandOversampler)->Unit (benchmark::kMicrosecond);
BENCHMARK (juceOversampling)->Unit (benchmark::kMicrosecond);
