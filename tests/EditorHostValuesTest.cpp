// The editor opened on values a host set: values the knobs cannot show, and values that
// are not numbers. Showing them writes nothing back, draws nothing from them and lets
// the message loop rest.

#include "tests/EditorTestWindow.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

using namespace WindowDriver;

namespace
{
/** Counts what the processor tells its host about parameters, as JUCE's plug-in
    clients hear it: value changes and change gestures. */
class HostNotices : private juce::AudioProcessorListener
{
public:
    explicit HostNotices (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotices() override { processor.removeListener (this); }

    int changes = 0;
    int gestures = 0;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    juce::AudioProcessor& processor;
};

/** Ends the test process with a message when the test has not finished in time: a
    message loop that never rests hangs inside one step, where no check can run. */
class HangWatchdog
{
public:
    HangWatchdog (int seconds, const char* what)
        : thread ([this, seconds, what]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return done; }))
              {
                  std::fprintf (stderr, "\nFAILED: %s (still running after %d s)\n", what, seconds);
                  std::fflush (stderr);
                  std::abort();
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

float realDefault (const juce::RangedAudioParameter* parameter)
{
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}
} // namespace

TEST_F (EditorOnDesktop, OpeningOnValuesTheKnobsCannotShowWritesNothing)
{
    // "drive" above the knob's end, every other parameter at one end of its range.
    struct Case
    {
        const char* name;
        float drive;
        float others; // normalised
    };

    const Case cases[] { { "drive 15, the rest at their minimum", 15.0f, 0.0f },
                         { "drive 20, the rest at their maximum", 20.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The state a host restores, made by a processor of its own.
        juce::MemoryBlock restored;
        {
            ZelvaronAudioProcessor source;

            for (auto* parameter : source.getParameters())
                parameter->setValueNotifyingHost (c.others);

            setReal (source.driveParam, c.drive);
            restored = stateOf (source);
        }

        processor->setStateInformation (restored.getData(), (int) restored.getSize());
        pump (1000); // the host idles before the user opens the window
        ASSERT_FLOAT_EQ (realValue (processor->driveParam), c.drive);
        const auto before = stateOf (*processor);
        HostNotices notices (*processor);

        auto& window = open();
        pump (20 * tickMs); // many refreshes, and the preset bar's own look at the state

        EXPECT_EQ (window.driveKnob->getValue(), 10.0) << "the knob stands at its end";
        EXPECT_EQ (notices.changes, 0) << "opening and refreshing the window wrote a parameter";
        EXPECT_EQ (notices.gestures, 0);

        close();
        pump (50);

        EXPECT_EQ (notices.changes, 0);
        EXPECT_FLOAT_EQ (realValue (processor->driveParam), c.drive);
        EXPECT_TRUE (stateOf (*processor) == before) << "the state changed while the window was open";
    }
}

TEST_F (EditorOnDesktop, AParameterThatIsNotANumberShowsItsDefaultAndTheMessageLoopRests)
{
    // The window on the defaults, to compare with.
    auto& reference = open();
    ASSERT_TRUE (runUntilIdle());
    const auto defaultPicture = reference.createComponentSnapshot (reference.getLocalBounds());
    close();

    struct Case
    {
        const char* name;
        std::vector<juce::AudioProcessorParameter*> parameters;
    };

    const Case cases[] {
        { "drive", { processor->driveParam } },
        { "every parameter", { processor->getParameters().begin(), processor->getParameters().end() } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HangWatchdog watchdog (30, "the editor's message loop never rested on a parameter that is not a number");

        // What JUCE's VST3 client does with a value from the host: its clamp lets NaN through.
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        for (auto* parameter : c.parameters)
        {
            parameter->setValue (nan);
            parameter->sendValueChangedMessageToListeners (nan);
        }

        ASSERT_TRUE (std::isnan (normalisedValue (processor->driveParam)));
        pump (1000);

        auto& window = open();
        EXPECT_TRUE (runUntilIdle()) << "the message loop keeps working with nothing to do";

        // Each knob shows its parameter's default; the refresh keeps it there.
        const std::pair<juce::Slider*, juce::RangedAudioParameter*> knobs[] {
            { window.driveKnob.get(), processor->driveParam }, { window.toneKnob.get(), processor->toneParam },
            { window.inputKnob.get(), processor->inputTrimParam }, { window.outputKnob.get(), processor->outputTrimParam },
            { window.spatialKnob.get(), processor->spatialParam }, { window.thrustKnob.get(), processor->thrustParam },
            { &window.mixKnob, processor->mixParam }, { &window.hpfKnob, processor->highpassFreqParam },
            { &window.lpfKnob, processor->lowpassFreqParam },
        };

        pump (5 * tickMs);
        EXPECT_TRUE (runUntilIdle()) << "after some refreshes";

        for (auto [knob, parameter] : knobs)
            EXPECT_FLOAT_EQ ((float) knob->getValue(), realDefault (parameter)) << parameter->getParameterID();

        // Drawn as on the defaults: knobs, buttons, glow, meters and readouts.
        const auto picture = window.createComponentSnapshot (window.getLocalBounds());
        EXPECT_EQ (differingPixels (picture, defaultPicture), 0);
        saveSnapshot (picture, juce::String ("editor-on-nan-") + c.name);

        close();

        for (auto* parameter : c.parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        pump (1000);
    }
}
