// The editor opened on values a host set that the knobs cannot show: showing them
// writes nothing back.

#include "tests/EditorTestWindow.h"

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
