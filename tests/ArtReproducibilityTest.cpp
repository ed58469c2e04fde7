/*
 * Checks, one test per embedded picture, that the art generator still draws exactly the bytes the
 * build holds. Each test runs the generator as a child process for a single picture, writing into
 * a folder of its own, then compares that file with the built one.
 */
#include "tests/ScopedChildProcess.h"
#include "tests/TestHelpers.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// Every picture the build drew; drawing each again must give the same bytes,
// so the embedded table never changes unless the art does.
const char* const pictures[] = {
    "Heart_icon.svg", "KM_W_Logo.png", "Save_60x60.png", "Delete_60x60.png", "LeftPreset_60x60.png",
    "RightPreset_60x60.png", "Background_main.png", "Drive_knob.png", "Input_knob.png",
    "LofiWarm_button.png", "logozelvaron.png", "ModelA_button.png", "ModelB_button.png",
    "ModelC_button.png", "Output_knob.png", "overlay.png", "pre_post_button.png",
    "Presence_button.png", "Pultec_button.png", "Spatial_knob.png", "ThrustKnob.png",
    "Tone_knob.png", "Tubes_Inside.png",
};

class ArtReproducibilityTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Runs after a failed assertion too, so a broken run leaves no folder behind.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = freshFolder ("zelvaron-art");
};
} // namespace

TEST_P (ArtReproducibilityTest, RedrawingGivesTheSameBytes)
{
    const juce::String name = GetParam();
    ASSERT_TRUE (folder.isDirectory());

    ScopedChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { ZELVARON_ART_GENERATOR, "--fonts", ZELVARON_ART_FONT_DIR,
                                                      "--out", folder.getFullPathName(), name }));
    // Collected before the exit code is checked, so that a failing generator's own messages appear
    // in the test's report.
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    juce::MemoryBlock built, redrawn;
    ASSERT_TRUE (juce::File (ZELVARON_ART_DIR).getChildFile (name).loadFileAsData (built));
    ASSERT_TRUE (folder.getChildFile (name).loadFileAsData (redrawn));
    // Two empty files would compare equal, so the built picture must hold something for the
    // comparison below to mean anything.
    EXPECT_GT (built.getSize(), 0u);
    EXPECT_TRUE (built == redrawn);

    // Nothing but the picture is left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

INSTANTIATE_TEST_SUITE_P (EveryPicture, ArtReproducibilityTest, ::testing::ValuesIn (pictures),
                          [] (const ::testing::TestParamInfo<const char*>& picture)
                          {
                              // Test names may hold only letters, digits and underscores, so
                              // "Drive_knob.png" becomes "Drive_knob_png".
                              return juce::String (picture.param).replaceCharacter ('.', '_').toStdString();
                          });
