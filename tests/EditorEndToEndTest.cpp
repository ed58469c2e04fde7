// The editor of the built bundle, opened by the test host in a real window on the
// virtual display and used as a person would: real X pointer clicks (xdotool) on a
// model button, "BYPASS" and the preset ">" button, with a picture of the window
// after each step, a knob dragged where its neighbour's rectangle lies over it, and
// the parameters and preset name read back through the host.

#include "tests/ScopedChildProcess.h"
#include "tests/TestHostOutput.h"
#include "tools/testhost/PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
const juce::File bundle { ZELVARON_VST3_BUNDLE };
const juce::File testHost { ZELVARON_TEST_HOST };

constexpr double designWidth = 3818.0;

juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("KM Presets").getChildFile ("Zelvaron");
}

/** Runs a command to its end; its exit code, or 255 when it could not start. */
juce::uint32 run (const juce::StringArray& command, juce::String* output = nullptr)
{
    ScopedChildProcess process;

    if (! process.start (command))
        return 255;

    const auto text = process.readAllProcessOutput();

    if (output != nullptr)
        *output = text;

    process.waitForProcessToFinish (30000);
    return process.getExitCode();
}

/** A preset file as the plug-in writes one: its state as XML in the framework's binary wrapping,
    here with only a drive value, which leaves every other parameter at its default when loaded. */
void writePreset (const juce::String& name, float drive)
{
    juce::XmlElement state ("Parameters");
    state.setAttribute ("Current_Selected_Preset", name);
    state.setAttribute ("Preset_Has_Been_Modified", 0);
    auto* param = state.createNewChildElement ("PARAM");
    param->setAttribute ("id", "drive");
    param->setAttribute ("value", (double) drive);

    juce::MemoryBlock preset;
    juce::AudioProcessor::copyXmlToBinary (state, preset);
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (presetFolder().getChildFile (name + ".zqpreset").replaceWithData (preset.getData(), preset.getSize()));
}

class EditorEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();
        const juce::File home (juce::String (std::getenv ("HOME")));
        ASSERT_TRUE (presetFolder().isAChildOf (home)) << "the host must write only into the test's home";
        presetFolder().deleteRecursively();
        ASSERT_TRUE (pictures.createDirectory());
    }

    void TearDown() override
    {
        presetFolder().deleteRecursively();

        // Kept for a person to look at when asked for.
        const auto keep = juce::SystemStats::getEnvironmentVariable ("ZELVARON_SNAPSHOT_DIR", {});

        if (keep.isNotEmpty() && juce::File (keep).createDirectory())
            for (const auto& file : pictures.findChildFiles (juce::File::findFiles, false, "*.png"))
                file.copyFileTo (juce::File (keep).getChildFile ("end-to-end-" + file.getFileName()));

        pictures.deleteRecursively();
    }

    const juce::File pictures { juce::File::createTempFile ("zelvaron-editor-steps") };
};
} // namespace

TEST_F (EditorEndToEndTest, ModelBypassAndNextPresetClickedOnTheDisplayReachTheHost)
{
    // A preset that sorts before the "Default" the plug-in makes at its first start.
    writePreset ("Aardvark", 7.0f);
    juce::String output;

    ScopedChildProcess host;
    const auto finalPicture = pictures.getChildFile ("4-closed.png");
    ASSERT_TRUE (host.start (juce::StringArray { testHost.getFullPathName(), "editor", bundle.getFullPathName(),
                                                 finalPicture.getFullPathName(),
                                                 "--wait", "500", "--hold", "8000" }));

    const auto window = readUntilWindowIsUp (host, output);
    ASSERT_EQ (window.size(), 5) << output;
    const int left = window[1].getIntValue(), top = window[2].getIntValue();
    const auto area = window[3] + "x" + window[4] + "+" + window[1] + "+" + window[2];
    const double scale = window[3].getIntValue() / designWidth;

    auto shoot = [&] (const juce::String& name)
    {
        juce::String said;
        EXPECT_EQ (run ({ "import", "-window", "root", "-crop", area, pictures.getChildFile (name + ".png").getFullPathName() }, &said), 0u)
            << said;
        EXPECT_TRUE (loadPng (pictures.getChildFile (name + ".png")).isValid()) << name;
    };

    // A real pointer click at the middle of a control's design rectangle.
    auto clickAt = [&] (const char* what, juce::Rectangle<int> design)
    {
        const auto centre = design.toDouble().getCentre() * scale;
        juce::String said;
        EXPECT_EQ (run ({ "xdotool", "mousemove", juce::String (left + juce::roundToInt (centre.x)),
                          juce::String (top + juce::roundToInt (centre.y)), "click", "1" }, &said), 0u)
            << what << ": " << said;
        juce::Thread::sleep (400); // the click, the dialogless callback and a refresh of the window
    };

    // The preset first: loading one brings back all of its settings.
    shoot ("0-opened");
    clickAt (">", { 2045, 70, 120, 160 });
    shoot ("1-next-preset");
    clickAt ("model B", { 1021, 1316, 106, 111 });
    shoot ("2-model-b");
    clickAt ("BYPASS", { 2970, 1682, 200, 80 });
    shoot ("3-bypassed");

    output += host.readAllProcessOutput();
    host.waitForProcessToFinish (60000);
    ASSERT_EQ (host.getExitCode(), 0u) << output;

    EXPECT_FLOAT_EQ (parameterValueIn (output, "driveModel"), 0.5f) << output;
    EXPECT_FLOAT_EQ (parameterValueIn (output, "bypass"), 1.0f) << output;
    EXPECT_NEAR (parameterValueIn (output, "drive"), 7.0f / 20.0f, 1.0e-4f) << "the next preset was loaded\n" << output;
    EXPECT_TRUE (output.contains ("preset: Aardvark")) << output;

    const auto modelB = loadPng (pictures.getChildFile ("2-model-b.png"));
    const auto bypassed = loadPng (pictures.getChildFile ("3-bypassed.png"));
    ASSERT_TRUE (modelB.isValid() && bypassed.isValid());

    auto brightness = [] (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };

    EXPECT_LT (brightness (bypassed), 0.7 * brightness (modelB)) << "the bypassed window is veiled";
}

TEST_F (EditorEndToEndTest, DriveAboveTheKnobsEndIsKeptWhenTheWindowOpens)
{
    const std::pair<const char*, float> cases[] { { "15", 0.75f }, { "20", 1.0f } };

    for (const auto& [drive, normalised] : cases)
    {
        SCOPED_TRACE (drive);
        juce::String output;
        const auto picture = pictures.getChildFile (juce::String ("drive-") + drive + ".png");
        ASSERT_EQ (run ({ testHost.getFullPathName(), "editor", bundle.getFullPathName(), picture.getFullPathName(),
                          "--set", juce::String ("drive=") + drive, "--wait", "500" }, &output), 0u)
            << output;
        EXPECT_NEAR (parameterValueIn (output, "drive"), normalised, 1.0e-4f) << output;
    }
}

TEST_F (EditorEndToEndTest, DraggingMixWhereItsRingLiesInHpfsRectangleTurnsMixAlone)
{
    // MIX halfway, so that a drag up can move it; HPF at its default, the bottom of its range.
    juce::String output;
    ScopedChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { testHost.getFullPathName(), "editor", bundle.getFullPathName(),
                                                 pictures.getChildFile ("dragged.png").getFullPathName(),
                                                 "--set", "mix=50", "--wait", "500", "--hold", "3000" }));

    const auto window = readUntilWindowIsUp (host, output);
    ASSERT_EQ (window.size(), 5) << output;
    const double scale = window[3].getIntValue() / designWidth;

    // On the right of MIX's ring, inside HPF's rectangle, which lies above MIX's.
    const auto x = window[1].getIntValue() + juce::roundToInt (509 * scale);
    const auto y = window[2].getIntValue() + juce::roundToInt (148 * scale);
    juce::StringArray drag { "xdotool", "mousemove", juce::String (x), juce::String (y), "sleep", "0.2", "mousedown", "1" };

    for (int up = 5; up <= 40; up += 5)
        drag.addArray ({ "sleep", "0.05", "mousemove", juce::String (x), juce::String (y - up) });

    drag.addArray ({ "mouseup", "1" });
    juce::String said;
    EXPECT_EQ (run (drag, &said), 0u) << said;

    output += host.readAllProcessOutput();
    host.waitForProcessToFinish (60000);
    ASSERT_EQ (host.getExitCode(), 0u) << output;

    EXPECT_GT (parameterValueIn (output, "mix"), 0.55f) << output;
    EXPECT_EQ (parameterValueIn (output, "highpassFreq"), 0.0f) << output;
    EXPECT_EQ (parameterValueIn (output, "lowpassFreq"), 1.0f) << output;
}
