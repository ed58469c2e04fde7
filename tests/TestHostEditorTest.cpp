// The test host's editor command: the bundle's editor in a real window on the
// virtual display, its picture, and X events reaching it.

#include "editor/EditorLayout.h"
#include "tests/DamagedInputs.h"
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

// What one finished child left behind. The tests print the output beside a failed check, since the
// host's own messages say why it stopped.
struct Run
{
    juce::String output;
    juce::uint32 exitCode = 0;
};

// Runs the test host; with a home folder given, the host sees it as its HOME.
Run runTestHost (const juce::StringArray& arguments, const juce::File& home = {})
{
    juce::StringArray command;

    // The variable is set through env for the child alone, so this process keeps its own HOME. A
    // default-constructed File means no override, and the child then inherits the HOME of the
    // tests.
    if (home != juce::File())
        command.addArray ({ "env", "HOME=" + home.getFullPathName() });

    command.add (testHost.getFullPathName());
    command.addArray (arguments);

    ScopedChildProcess process;
    Run run;

    // A host that never started reports 255 with empty output, which matches neither the 0 of a
    // good run nor the 1 that the refusal test expects.
    if (! process.start (command))
    {
        run.exitCode = 255;
        return run;
    }

    // Drain the output before waiting, so that a talkative child is not left blocked on a full
    // pipe; the exit code is read last, once the child has had up to 60 seconds to end.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = process.getExitCode();
    return run;
}

// Tells a drawn editor from a blank picture by looking at every third pixel in both directions; a
// 9 x 9 image gives 9 samples. One flat colour counts as 1 and an image without pixels as 0.
int countDistinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return static_cast<int> (colours.size());
}

// Gives each test a temporary folder of its own for pictures, homes and settings, removed
// afterwards along with everything the child processes wrote into it.
class TestHostEditorTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works without its folder.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The size the plug-in's editor opens at, seen through the same hosting code.
    juce::Rectangle<int> openedEditorSize()
    {
        // Loads the plug-in into the test process itself. The host is declared before the instance
        // and is therefore destroyed after it.
        PluginHost host;
        juce::String error;
        auto instance = host.load (bundle, 44100.0, 512, error);
        if (instance == nullptr)
        {
            // The method returns a value, so a fatal ASSERT cannot be used in it. The empty
            // rectangle makes the caller's check for more than 100 pixels stop the test instead.
            ADD_FAILURE() << error;
            return {};
        }

        auto& desktop = juce::Desktop::getInstance();
        // Taken before the window exists: the count must rise by exactly one while it is open and
        // come back to this number afterwards.
        const auto windowsBefore = desktop.getNumComponents();
        juce::Rectangle<int> area;
        {
            // The inner scope destroys the window while the instance is still alive, so the checks
            // below it can look for a leftover window or editor.
            PluginEditorWindow window (*instance, { 40, 40 });
            EXPECT_TRUE (window.hasEditor());
            EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);
            // The window's events are handled only while the message loop runs, so give it 200 ms
            // before reading the bounds.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            area = window.getEditorScreenBounds();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "the editor's window stayed on the desktop";
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        // Drops the position on the screen; callers compare only width and height.
        return area.withZeroOrigin();
    }

    // createTempFile only picks an unused name and creates nothing; SetUp makes the directory.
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
        // Width 0 asks for the editor's own size, so the expectation falls back to what the
        // in-process opening measured.
        const auto expectedWidth = width > 0 ? width : size.getWidth();
        const auto picture = folder.getChildFile ("editor-" + juce::String (width) + ".png");

        const auto run = runTestHost ({ "editor", bundle.getFullPathName(), picture.getFullPathName(),
                                        "--set", "drive=5", "--set", "toneMode=2", "--width", juce::String (width),
                                        "--wait", "300" });
        ASSERT_EQ (run.exitCode, 0u) << run.output;

        const auto window = fieldsOf (run.output, "window");
        ASSERT_EQ (window.size(), 5) << run.output;
        // In the window fields, 1 and 2 are the position and 3 and 4 the width and height.
        const auto height = window[4].getIntValue();
        EXPECT_EQ (window[3].getIntValue(), expectedWidth);
        // Allows one pixel for rounding. With an opened size of 954 x 459, a width of 1054 gives
        // 1054 * 459 / 954 = 507.1, so 507 and 508 pass.
        EXPECT_NEAR (height, expectedWidth * size.getHeight() / (double) size.getWidth(), 1.0);
        // The reported picture must have the window's size exactly; the PNG is then loaded to
        // check that the file agrees with the report.
        EXPECT_EQ (fieldsOf (run.output, "picture"), juce::StringArray (juce::String (expectedWidth), juce::String (height)));

        const auto image = loadPng (picture);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expectedWidth);
        EXPECT_EQ (image.getHeight(), height);
        EXPECT_GT (countDistinctColours (image), 4) << "the picture shows no editor";

        // The command line takes real values but the output lists normalised ones: drive 5 reads
        // back as 5 / 20 = 0.25, and toneMode 2, the top of its range, as 1.
        EXPECT_NEAR (parameterValueIn (run.output, "drive"), 5.0f / 20.0f, 1.0e-4f);
        EXPECT_NEAR (parameterValueIn (run.output, "toneMode"), 1.0f, 1.0e-4f);
        EXPECT_TRUE (run.output.contains ("preset: Default")) << run.output;
    }
}

TEST_F (TestHostEditorTest, RefusesWhatItCannotDo)
{
    const auto picture = folder.getChildFile ("never.png");
    // In order: a missing bundle, an unknown parameter, a missing state file, an option without
    // its value, a host size with one number, a host size of zero width, and no picture path.
    const juce::StringArray cases[] = {
        { "editor", folder.getChildFile ("missing.vst3").getFullPathName(), picture.getFullPathName() },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--set", "noSuchParameter=1" },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--load-state",
          folder.getChildFile ("missing.state").getFullPathName() },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--wait" },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--host-size", "1900" },
        { "editor", bundle.getFullPathName(), picture.getFullPathName(), "--host-size", "0x500" },
        { "editor", bundle.getFullPathName() },
    };

    for (const auto& arguments : cases)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto run = runTestHost (arguments);
        // Exactly 1 is the host's own refusal; a child that could not be started would give 255
        // and fail here.
        EXPECT_EQ (run.exitCode, 1u) << run.output;
        EXPECT_TRUE (run.output.contains ("error: ")) << run.output;
        // The cases share one picture path, so a file written by one of them would also fail those
        // that follow.
        EXPECT_FALSE (picture.exists());
    }
}

TEST_F (TestHostEditorTest, ClicksFromTheDisplayReachTheEditorAndTheParametersReadBack)
{
    const auto picture = folder.getChildFile ("clicked.png");
    ScopedChildProcess process;
    // Started directly and not through runTestHost, which returns only after the host has ended;
    // the click has to arrive while the window is held open. Bypass starts at 1 so that a change
    // is visible.
    ASSERT_TRUE (process.start (juce::StringArray { testHost.getFullPathName(), "editor", bundle.getFullPathName(),
                                                    picture.getFullPathName(), "--set", "bypass=1",
                                                    "--wait", "300", "--hold", "2500" }));

    // Read until the window is up, then click on the display while it is held open.
    juce::String output;
    // The text read while waiting is collected in output, and the rest is appended after the
    // click, so the later checks see the whole run.
    const auto window = readUntilWindowIsUp (process, output);
    ASSERT_EQ (window.size(), 5) << output;
    const auto x = window[1].getIntValue(), y = window[2].getIntValue(), width = window[3].getIntValue();

    // Bypassed, the window shows its veil; a click on it where no control lies
    // (below the tube, in design pixels scaled to the window) switches bypass off.
    const auto onTheVeil = juce::Point<double> (1900.0, 1500.0) * (width / (double) EditorLayout::designWidth);
    // One scale, taken from the width, serves both axes because the window keeps the design's
    // proportions. For a design width of 3818 and a window 954 wide, the click lands 475 right of
    // and 375 below the window's corner.
    const auto clickX = x + juce::roundToInt (onTheVeil.x), clickY = y + juce::roundToInt (onTheVeil.y);
    ScopedChildProcess click;
    ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (clickX), juce::String (clickY),
                                                  "click", "1" }));
    const auto clickOutput = click.readAllProcessOutput();
    EXPECT_EQ (click.getExitCode(), 0u) << "xdotool (Debian package xdotool) sends the click: " << clickOutput;

    output += process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    // The host was started with bypass at 1, so a 0 here can come only from a change made while it
    // ran.
    EXPECT_EQ (parameterValueIn (output, "bypass"), 0.0f) << output;
    EXPECT_TRUE (loadPng (picture).isValid());
}

TEST_F (TestHostEditorTest, OpensAtTheFirstStartSizeStoresItAndReopensAtAStoredFullSize)
{
    // A home of its own: no settings file yet.
    const auto home = folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto settings = home.getChildFile (".Zelvaron").getChildFile ("Zelvaron.settings");

    // Each call uses the same home, so a later opening finds the settings left by an earlier one,
    // or as the test has edited them in between.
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

    // The editor asks for 954 x 459 (a quarter of the design, to the nearest pixels);
    // the VST3 wrapper passes that through the fixed aspect ratio unchanged.
    EXPECT_EQ (height, 459);
    EXPECT_EQ (width, 954);

    // These options describe the file's format to PropertiesFile; the path is given explicitly, so
    // the name and suffix do not decide which file is opened.
    juce::PropertiesFile::Options options;
    options.applicationName = "Zelvaron";
    options.filenameSuffix = "settings";
    {
        juce::PropertiesFile stored (settings, options);
        ASSERT_TRUE (settings.existsAsFile());
        // The division is done in float and then widened, because the comparison is exact and a
        // division in double could differ in the last digits. For 954 the ratio is about 0.24987,
        // slightly under a quarter.
        EXPECT_EQ (stored.getDoubleValue ("sizeRatio"), static_cast<double> (static_cast<float> (width) / 3818.0f));
        stored.setValue ("sizeRatio", 1.0);
        // The new ratio of 1.0, the full design size, must be on disk before the next host process
        // starts, as that process reads the file for itself.
        ASSERT_TRUE (stored.save());
    }

    // A screen smaller than the design cannot show the second half of the test. The skip comes
    // this late so that the first-start checks above still run on such a screen.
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

TEST_F (TestHostEditorTest, TheBundlesEditorOpensOnADamagedSettingsFileAtTheFirstStartSize)
{
    const auto home = folder.getChildFile ("home");
    const auto settings = home.getChildFile (".Zelvaron").getChildFile ("Zelvaron.settings");
    // No editor has run in this home yet, so the test creates the settings folder itself.
    ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk());

    for (const auto& input : DamagedInputs::settingsFiles())
    {
        SCOPED_TRACE (input.name);
        // Overwrites whatever the previous input's run left behind, so each case starts from its
        // own bytes.
        ASSERT_TRUE (settings.replaceWithData (input.bytes.getData(), input.bytes.getSize()));

        const auto run = runTestHost ({ "editor", bundle.getFullPathName(), folder.getChildFile ("editor.png").getFullPathName(),
                                        "--wait", "100" },
                                      home);
        ASSERT_EQ (run.exitCode, 0u) << run.output;

        // Every input must let the editor open. Only one that is refused as a whole must also give
        // the first-start height and stay on disk byte for byte; for the others the stored content
        // is not checked.
        if (input.refusedWhole)
        {
            const auto window = fieldsOf (run.output, "window");
            ASSERT_EQ (window.size(), 5) << run.output;
            EXPECT_EQ (window[4].getIntValue(), 459);

            juce::MemoryBlock onDisk;
            EXPECT_TRUE (settings.loadFileAsData (onDisk));
            EXPECT_EQ (onDisk, input.bytes);
        }
    }
}

TEST_F (TestHostEditorTest, AStoredWidthComesBackUnchangedAtEveryOpening)
{
    // Through the bundle, the VST3 wrapper's size check included; each width once
    // lost a pixel at every opening.
    for (const auto width : { 657, 1467, 2000 })
    {
        SCOPED_TRACE (width);
        // A home for each width, so that the size stored for one cannot decide the openings of the
        // next.
        const auto home = folder.getChildFile ("home-" + juce::String (width));
        ASSERT_TRUE (home.createDirectory());
        const auto picture = folder.getChildFile ("reopened.png").getFullPathName();

        // Opened at the width once, then five times at the size it stored.
        for (int opening = 0; opening < 6; ++opening)
        {
            juce::StringArray arguments { "editor", bundle.getFullPathName(), picture, "--wait", "200" };

            // Only the first opening names the width. The other five depend on the stored size,
            // and as each may store it again, a small loss would add up: 657 would become 656,
            // then 655.
            if (opening == 0)
                arguments.addArray ({ "--width", juce::String (width) });

            const auto run = runTestHost (arguments, home);
            ASSERT_EQ (run.exitCode, 0u) << run.output;
            const auto window = fieldsOf (run.output, "window");
            ASSERT_EQ (window.size(), 5) << run.output;
            EXPECT_EQ (window[3].getIntValue(), width) << "opening " << opening;

            // The host's own resize to the width may round the height up; the stored size
            // opens at the nearest pixels.
            if (opening > 0)
            {
                EXPECT_EQ (window[4].getIntValue(), juce::roundToInt (width / EditorLayout::aspectRatio)) << "opening " << opening;
            }
        }
    }
}

TEST_F (TestHostEditorTest, ASizeTheHostForcesShowsTheWholeDesignBetweenBandsAndLeavesTheNextOpening)
{
    const auto home = folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto settings = home.getChildFile (".Zelvaron").getChildFile ("Zelvaron.settings");

    // Opens the editor at a size such as "1900x1000" and returns its picture. The checks inside
    // are non-fatal because the lambda returns a value; the bounds asserted by the caller catch a
    // picture that did not load.
    const auto show = [&] (const juce::String& size)
    {
        const auto picture = folder.getChildFile ("forced-" + size + ".png");
        const auto run = runTestHost ({ "editor", bundle.getFullPathName(), picture.getFullPathName(),
                                        "--host-size", size, "--wait", "500" },
                                      home);
        EXPECT_EQ (run.exitCode, 0u) << run.output;
        // Cutting after " 0 0 " also demands that the window sits at position 0, 0. Without that
        // text the result is empty and the comparison with "1900 1000" fails.
        EXPECT_EQ (fieldsOf (run.output, "window").joinIntoString (" ").fromFirstOccurrenceOf (" 0 0 ", false, false),
                   size.replace ("x", " "));
        return loadPng (picture);
    };

    // Taller than the design: at 1900 wide it is 913 high, centred 43 pixels down.
    const auto forced = show ("1900x1000");
    ASSERT_EQ (forced.getBounds(), juce::Rectangle<int> (1900, 1000));

    // The next opening keeps the size the editor opened at, not the forced one.
    {
        // Default options are enough to read the file, since its path is given.
        juce::PropertiesFile stored (settings, juce::PropertiesFile::Options());
        EXPECT_EQ (stored.getDoubleValue ("sizeRatio"), static_cast<double> (954.0f / 3818.0f));
    }

    // The design, INFO, the status line, BYPASS and the logo in the footer included, as the
    // window of the design's own size at that width shows it.
    const auto atAspect = show ("1900x913");
    ASSERT_EQ (atAspect.getBounds(), juce::Rectangle<int> (1900, 913));

    // The corner for the user's drag sits at the window's corner, 18 pixels square.
    const auto corner = [] (const juce::Image& image, int x, int y)
    {
        return x >= image.getWidth() - 18 && y >= image.getHeight() - 18;
    };

    // Mismatches are counted and checked once after the loops, so a wrong picture gives two totals
    // and not a failure for every pixel.
    int differing = 0, offBand = 0;

    for (int y = 0; y < forced.getHeight(); ++y)
    {
        // Every row is visited but only every second column, which halves the pixel reads.
        for (int x = 0; x < forced.getWidth(); x += 2)
        {
            // The corner is left out where either picture has it: from column 1882 on, it starts
            // at row 982 in the forced picture and at row 895 + 43 = 938 in the other one once
            // shifted.
            if (corner (forced, x, y) || corner (atAspect, x, y - 43))
                continue;

            const auto pixel = forced.getPixelAt (x, y);

            // The spare height is 1000 - 913 = 87 rows, split into 43 above (0 to 42) and 44 below
            // (956 to 999).
            if (y < 43 || y >= 43 + 913)
            {
                offBand += pixel != juce::Colour (0xff1a1a1a) ? 1 : 0;
                continue;
            }

            // The shift by 43 lines up the same design row in both pictures; the band check above
            // keeps y - 43 within 0 to 912.
            const auto other = atAspect.getPixelAt (x, y - 43);
            const auto step = juce::jmax (std::abs (pixel.getRed() - other.getRed()), std::abs (pixel.getGreen() - other.getGreen()),
                                          std::abs (pixel.getBlue() - other.getBlue()));
            // The largest difference among red, green and blue decides, and one step is tolerated:
            // 100 against 101 passes, 100 against 102 counts.
            differing += step > 1 ? 1 : 0;
        }
    }

    EXPECT_EQ (offBand, 0) << "the spare bands take the window's colour";
    EXPECT_EQ (differing, 0);
}
