// Cost of the three effect blocks in ns per sample per channel: stereo blocks of
// 512 samples at amount 0.5, called the way the processor's chain calls them.

#include "bench/BenchmarkCounters.h"
#include "processor/SpatialWidener.h"
#include "processor/ThrustCompressor.h"
#include "processor/ToneShaper.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int numChannels = 2;
constexpr int blockSize = 512;
constexpr float benchmarkAmount = 0.5f;

// A low tone, a bright tone and a little noise, loud enough to make the
// compressor work and the Lofi Warm highs move.
juce::AudioBuffer<float> makeInput (double sampleRate)
{
    juce::AudioBuffer<float> input (numChannels, blockSize);
    juce::Random random (7);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto low = std::sin (juce::MathConstants<double>::twoPi * 110.0 * t + c);
            const auto high = std::sin (juce::MathConstants<double>::twoPi * 5500.0 * t);
            input.setSample (c, i, (float) (0.6 * low + 0.3 * high) + 0.05f * (random.nextFloat() - 0.5f));
        }

    return input;
}

void setCounters (benchmark::State& state)
{
    setPerSampleCounter (state, (double) (numChannels * blockSize));
}

// Runs a per-sample block the way the chain does: all of channel 0, then all of channel 1.
template <typename Block>
void runPerSample (benchmark::State& state, Block& block, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        block.setAmount (benchmarkAmount);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);

            for (int i = 0; i < blockSize; ++i)
                samples[i] = block.processSample (samples[i], c);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    setCounters (state);
}

void toneShaper (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);

    ToneShaper shaper;
    shaper.prepare (sampleRate, blockSize);
    shaper.mode = (int) state.range (1);
    runPerSample (state, shaper, makeInput (sampleRate));
}

void thrustCompressor (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);

    ThrustCompressor compressor;
    compressor.prepare (sampleRate, blockSize);
    runPerSample (state, compressor, makeInput (sampleRate));
}

void spatialWidener (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto input = makeInput (sampleRate);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    SpatialWidener widener;
    widener.prepare (sampleRate, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        widener.setAmount (benchmarkAmount);
        widener.process (buffer);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    setCounters (state);
}
} // namespace

// Arguments: sample rate, then the tone mode (0 Pultec, 1 Presence, 2 Lofi Warm).
BENCHMARK (toneShaper)->ArgNames ({ "rate", "mode" })->ArgsProduct ({ { 48000, 96000 }, { 0, 1, 2 } });
BENCHMARK (thrustCompressor)->ArgName ("rate")->Arg (48000)->Arg (96000);
BENCHMARK (spatialWidener)->ArgName ("rate")->Arg (48000)->Arg (96000);
