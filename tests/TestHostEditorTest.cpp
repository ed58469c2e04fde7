// The test host's editor command: the bundle's editor in a real window on the
// virtual display, its picture, and X events reaching it.

#include "editor/EditorLayout.h"
#include "tools/testhost/PluginEditorWindow.h"
#include "tests/ScopedChildProcess.h"
#include "tests/TestHostOutput.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const juce::File bundle { ZELVARON_VST3_BUNDLE };
const juce::File testHost { ZELVARON_TEST_HOST };

struct Run
{
    juce::String output;
    juce::uint32 exitCode = 0;
};

// Runs the test host; with a home folder given, the host sees it as its HOME.
Run runTestHost (const juce::StringArray& arguments, const juce::File& home = {})
{
    juce::StringArray command;

    if (home != juce::File())
        command.addArray ({ "env", "HOME=" + home.getFullPathName() });

    command.add (testHost.getFullPathName());
    command.addArray (arguments);

    ScopedChildProcess process;
    Run run;

    if (! process.start (command))
    {
        run.exitCode = 255;
        return run;
    }

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = process.getExitCode();
    return run;
}

int countDistinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return static_cast<int> (colours.size());
}

class TestHostEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The size the plug-in's editor opens at, seen through the same hosting code.
    juce::Rectangle<int> openedEditorSize()
    {
        PluginHost host;
        juce::String error;
        auto instance = host.load (bundle, 44100.0, 512, error);
        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return {};
        }

        auto& desktop = juce::Desktop::getInstance();
        const auto windowsBefore = desktop.getNumComponents();
        juce::Rectangle<int> area;
        {
            PluginEditorWindow window (*instance, { 40, 40 });
            EXPECT_TRUE (window.hasEditor());
            EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            area = window.getEditorScreenBounds();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "the editor's window stayed on the desktop";
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        return area.withZeroOrigin();
    }

    const juce::File folder { juce::File::createTempFile ("zelvaron-editor") };
};
} // namespace

TEST_F (TestHostEditorTest, SavesThePictureOfTheOpenEditorAtItsSizeAndAtAGivenWidth)
{
    const auto size = openedEditorSize();
    ASSERT_GT (size.getWidth(), 100);
    ASSERT_GT (size.getHeight(), 100);

    // At its own size, and wider: the plug-in keeps its aspect ratio, to the pixel.
    const int widths[] = { 0, size.getWidth() + 100 };

    for (const auto width : widths)
    {
        SCOPED_TRACE (width);
        const auto expectedWidth = width > 0 ? width : size.getWidth();
        const auto picture = folder.getChildFile ("editor-" + juce::String (width) + ".png");

        const auto run = runTestHost ({ "editor", bundle.getFullPathName(), picture.getFullPathName(),
                                        "--set", "drive=5", "--set", "toneMode=2", "--width", juce::String (width),
                                        "--wait", "300" });
        ASSERT_EQ (run.exitCode, 0u) << run.output;

        const auto window = fieldsOf (run.output, "window");
        ASSERT_EQ (window.size(), 5) << run.output;
        const auto height = window[4].getIntValue();
        EXPECT_EQ (window[3].getIntValue(), expectedWidth);
        EXPECT_NEAR (height, expectedWidth * size.getHeight() / (double) size.getWidth(), 1.0);
        EXPECT_EQ (fieldsOf (run.output, "picture"), juce::StringArray (juce::String (expectedWidth), juce::String (height)));

        const auto image = loadPng (picture);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expectedWidth);
        EXPECT_EQ (image.getHeight(), height);
        EXPECT_GT (countDistinctColours (image), 4) << "the picture shows no editor";

        EXPECT_NEAR (parameterValueIn (run.output, "drive"), 5.0f / 20.0f, 1.0e-4f);
        EXPECT_NEAR (parameterValueIn (run.output, "toneMode"), 1.0f, 1.0e-4f);
        EXPECT_TRUE (run.output.contains ("preset: Default")) << run.output;
    }
}

TEST_F (TestHostEditorTest, RefusesWhatItCannotDo)
{
    const auto picture = folder.getChildFile ("never.png");
    const juce::StringArray cases[] = {
        { "editor", folder.getChildFile ("missing.vst3").getFullPathName(), picture.getFullPathName() },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--set", "noSuchParameter=1" },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--load-state",
          folder.getChildFile ("missing.state").getFullPathName() },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--wait" },
        { "editor", bundle.getFullPathName() },
    };

    for (const auto& arguments : cases)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto run = runTestHost (arguments);
        EXPECT_EQ (run.exitCode, 1u) << run.output;
        EXPECT_TRUE (run.output.contains ("error: ")) << run.output;
        EXPECT_FALSE (picture.exists());
    }
}

TEST_F (TestHostEditorTest, ClicksFromTheDisplayReachTheEditorAndTheParametersReadBack)
{
    const auto picture = folder.getChildFile ("clicked.png");
    ScopedChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { testHost.getFullPathName(), "editor", bundle.getFullPathName(),
                                                    picture.getFullPathName(), "--set", "bypass=1",
                                                    "--wait", "300", "--hold", "2500" }));

    // Read until the window is up, then click on the display while it is held open.
    // One byte at a time: a longer read waits for the whole count or the end.
    juce::String output;
    juce::StringArray window;
    char byte = 0;

    while (window.size() != 5 && process.readProcessOutput (&byte, 1) == 1)
    {
        output += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte)));
        if (byte == '\n')
            window = fieldsOf (output, "window");
    }

    ASSERT_EQ (window.size(), 5) << output;
    const auto x = window[1].getIntValue(), y = window[2].getIntValue(), width = window[3].getIntValue();

    // Bypassed, the window shows its veil; a click on it where no control lies
    // (below the tube, in design pixels scaled to the window) switches bypass off.
    const auto onTheVeil = juce::Point<double> (1900.0, 1500.0) * (width / (double) EditorLayout::designWidth);
    const auto clickX = x + juce::roundToInt (onTheVeil.x), clickY = y + juce::roundToInt (onTheVeil.y);
    ScopedChildProcess click;
    ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (clickX), juce::String (clickY),
                                                  "click", "1" }));
    const auto clickOutput = click.readAllProcessOutput();
    EXPECT_EQ (click.getExitCode(), 0u) << "xdotool (Debian package xdotool) sends the click: " << clickOutput;

    output += process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    EXPECT_EQ (parameterValueIn (output, "bypass"), 0.0f) << output;
    EXPECT_TRUE (loadPng (picture).isValid());
}

TEST_F (TestHostEditorTest, OpensAtTheFirstStartSizeStoresItAndReopensAtAStoredFullSize)
{
    // A home of its own: no settings file yet.
    const auto home = folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto settings = home.getChildFile (".Zelvaron").getChildFile ("Zelvaron.settings");

    const auto open = [&] (const juce::String& name)
    {
        return runTestHost ({ "editor", bundle.getFullPathName(), folder.getChildFile (name).getFullPathName(),
                              "--wait", "300" },
                            home);
    };

    const auto first = open ("first.png");
    ASSERT_EQ (first.exitCode, 0u) << first.output;
    const auto window = fieldsOf (first.output, "window");
    ASSERT_EQ (window.size(), 5) << first.output;
    const auto width = window[3].getIntValue(), height = window[4].getIntValue();

    // The editor asks for 954 x 458 (a quarter of the design, truncated); the VST3
    // wrapper passes that through the fixed aspect ratio, which keeps the height.
    EXPECT_EQ (height, 458);
    EXPECT_NEAR (width, 954, 1);

    juce::PropertiesFile::Options options;
    options.applicationName = "Zelvaron";
    options.filenameSuffix = "settings";
    {
        juce::PropertiesFile stored (settings, options);
        ASSERT_TRUE (settings.existsAsFile());
        EXPECT_EQ (stored.getDoubleValue ("sizeRatio"), static_cast<double> (static_cast<float> (width) / 3818.0f));
        stored.setValue ("sizeRatio", 1.0);
        ASSERT_TRUE (stored.save());
    }

    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    if (screen.getWidth() < EditorLayout::designWidth || screen.getHeight() < EditorLayout::designHeight)
        GTEST_SKIP() << "the display (" << screen.toString() << ") cannot show the editor at its full design size; "
                        "tools/test.sh runs the suite on a 3840 x 2160 display";

    const auto full = open ("full.png");
    ASSERT_EQ (full.exitCode, 0u) << full.output;
    const auto picture = fieldsOf (full.output, "picture");
    ASSERT_EQ (picture.size(), 2) << full.output;
    EXPECT_EQ (picture[0].getIntValue(), EditorLayout::designWidth);
    EXPECT_EQ (picture[1].getIntValue(), EditorLayout::designHeight);
}
