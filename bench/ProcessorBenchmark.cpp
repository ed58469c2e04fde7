// Whole-chain cost: processBlock on stereo 512-sample blocks, as a share of
// one core in real time ("cpu_percent").

#include "processor/ZelvaronAudioProcessor.h"
#include "tests/TestHelpers.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;

// Called before prepareToPlay, so the processor is prepared with these values already set.
void everyStageActive (ZelvaronAudioProcessor& processor, int toneMode)
{
    setReal (processor.driveParam, 8.0f);
    setReal (processor.toneParam, 5.0f);
    setReal (processor.toneModeParam, static_cast<float> (toneMode));
    setReal (processor.thrustParam, 5.0f);
    setReal (processor.mixParam, 50.0f);
    setReal (processor.highpassFreqParam, 60.0f);
    setReal (processor.lowpassFreqParam, 16000.0f);
    setReal (processor.spatialParam, 5.0f);
}

// Arguments: sample rate in Hz, stages (0 defaults, 1 all active with Thrust
// after the drive, 2 all active with Thrust before it), tone mode.
void processBlock (benchmark::State& state)
{
    const auto sampleRate = static_cast<double> (state.range (0));
    const auto stages = state.range (1);

    ZelvaronAudioProcessor processor;
    // With stages 0 the parameters stay as constructed and the tone mode argument is not read.
    if (stages > 0)
    {
        everyStageActive (processor, static_cast<int> (state.range (2)));
        setReal (processor.thrustPreDriveParam, stages == 2 ? 1.0f : 0.0f);
    }

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);
    // Kept outside the loop so that the sines run on across block borders instead of jumping. The
    // step is per sample, so the pitch follows the rate: 0.05 rad is about 382 Hz at 48 kHz.
    auto phase = 0.0f;

    for (auto _ : state)
    {
        // processBlock works in place, so the input is written anew for each pass; this filling is
        // part of the measured time.
        for (int i = 0; i < blockSize; ++i)
        {
            phase += 0.05f;
            buffer.setSample (0, i, 0.4f * std::sin (phase) + 0.02f * random.nextFloat());
            buffer.setSample (1, i, 0.4f * std::sin (phase * 1.5f));
        }

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // At 48 kHz a block lasts 512 / 48000 = 10.67 ms. The inverted rate divides the time per pass
    // by a hundredth of that, so a pass of 0.107 ms reads as 1 percent.
    const auto blockSeconds = blockSize / sampleRate;
    state.counters["cpu_percent"] = benchmark::Counter (blockSeconds / 100.0,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}
} // namespace

// Tone mode 2 is paired with stages 2 alone, so the gap between those rows and the stages 1 rows
// mixes the tone mode with the Thrust position.
BENCHMARK (processBlock)
    ->ArgNames ({ "rate", "stages", "toneMode" })
    ->Args ({ 44100, 0, 0 })
    ->Args ({ 48000, 0, 0 })
    ->Args ({ 96000, 0, 0 })
    ->Args ({ 44100, 1, 0 })
    ->Args ({ 44100, 1, 1 })
    ->Args ({ 44100, 2, 2 })
    ->Args ({ 48000, 1, 0 })
    ->Args ({ 48000, 1, 1 })
    ->Args ({ 48000, 2, 2 })
    ->Args ({ 96000, 1, 0 })
    ->Args ({ 96000, 1, 1 })
    ->Args ({ 96000, 2, 2 })
    ->Unit (benchmark::kMicrosecond);
