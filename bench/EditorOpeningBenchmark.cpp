// Opening the plug-in window on a prepared processor: the first opening in a
// process (every strip decoded), a reopening while the image cache still holds
// the strips, and one tick of the window's 30 Hz refresh. The first opening
// also reports the process's peak resident memory ("peak_rss_mib").
//
// Run under a virtual display: xvfb-run -a build/bench/ZelvaronBenchmarks --benchmark_filter=Editor

#include "editor/EditorImageCache.h"
#include "editor/ZelvaronAudioProcessorEditor.h"
#include "processor/ZelvaronAudioProcessor.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// A private home for the settings and preset files, and a message thread.
struct EditorEnvironment
{
    EditorEnvironment()
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    ~EditorEnvironment() { home.deleteRecursively(); }

    juce::File home = [] { auto f = juce::File::createTempFile ("zelvaron-bench-home"); f.createDirectory(); return f; }();
    juce::ScopedJuceInitialiser_GUI gui;
    ZelvaronAudioProcessor processor;
};

EditorEnvironment& environment()
{
    static EditorEnvironment instance;
    return instance;
}

double peakResidentMiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;

    return 0.0;
}

void openEditor (ZelvaronAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    benchmark::DoNotOptimize (editor.get());
    processor.editorBeingDeleted (editor.get());
}

void EditorFirstOpening (benchmark::State& state)
{
    auto& processor = environment().processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        openEditor (processor);
    }

    state.counters["peak_rss_mib"] = peakResidentMiB();
}

void EditorReopening (benchmark::State& state)
{
    auto& processor = environment().processor;
    openEditor (processor);

    for (auto _ : state)
        openEditor (processor);
}

void EditorRefreshTick (benchmark::State& state)
{
    auto& processor = environment().processor;
    std::unique_ptr<ZelvaronAudioProcessorEditor> editor (
        static_cast<ZelvaronAudioProcessorEditor*> (processor.createEditor()));
    auto& timer = static_cast<juce::Timer&> (*editor);
    float level = 0.0f;

    for (auto _ : state)
    {
        // A moving level, so that the meters and the glow change every tick.
        level = level > 0.3f ? 0.0f : level + 0.01f;
        processor.outputLevel = level;
        timer.timerCallback();
    }

    processor.editorBeingDeleted (editor.get());
}

// A tick and the repaint it asks for: the tube and the two meters, with
// everything under them, at the window's first-start size.
void EditorRefreshTickWithRepaint (benchmark::State& state)
{
    auto& processor = environment().processor;
    std::unique_ptr<ZelvaronAudioProcessorEditor> editor (
        static_cast<ZelvaronAudioProcessorEditor*> (processor.createEditor()));
    auto& timer = static_cast<juce::Timer&> (*editor);
    float level = 0.0f;
    const auto areas = { editor->tubeGlow->getBoundsInParent(), editor->leftMeter.getBoundsInParent(),
                         editor->rightMeter.getBoundsInParent() };

    for (auto _ : state)
    {
        level = level > 0.3f ? 0.0f : level + 0.01f;
        processor.outputLevel = level;
        timer.timerCallback();

        for (auto area : areas)
            benchmark::DoNotOptimize (editor->createComponentSnapshot (area));
    }

    processor.editorBeingDeleted (editor.get());
}
} // namespace

BENCHMARK (EditorFirstOpening)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (EditorReopening)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorRefreshTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorRefreshTickWithRepaint)->Unit (benchmark::kMicrosecond);


// The largest strip alone, through the framework's reader (0) and the direct one (1).
void EditorTubeStripDecoding (benchmark::State& state)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Tubes_Inside_png", size);

    for (auto _ : state)
    {
        auto image = state.range (0) == 0 ? juce::ImageFileFormat::loadFrom (data, (size_t) size)
                                          : EditorImageCache::decodePng (data, (size_t) size);
        benchmark::DoNotOptimize (image);
    }
}

BENCHMARK (EditorTubeStripDecoding)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
