// The plug-in window under a virtual display: opened on a real processor,
// put on the desktop, its message loop pumped for a bounded time.

#include "editor/EditorImageCache.h"
#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "editor/ZelvaronAudioProcessorEditor.h"
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/DamagedInputs.h"
#include "tests/ScopedChildProcess.h"
#include "tests/TestHelpers.h"
#include "tests/WindowDriver.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <thread>

namespace
{
constexpr int tickMs = 34; // one tick of the editor's 30 Hz refresh

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps until the condition holds, for at most a second: on a loaded machine the
    refresh's next tick can come well after 34 ms. */
bool pumpUntil (const std::function<bool()>& condition)
{
    return WindowDriver::waitUntil (condition, 1000);
}

juce::File settingsFile()
{
    return EditorSettings::getOptions().getDefaultFile();
}

/** The settings as a fresh reader sees them on disk. */
std::unique_ptr<juce::PropertiesFile> readSettings()
{
    return std::make_unique<juce::PropertiesFile> (settingsFile(), EditorSettings::getOptions());
}

void writeSettings (const juce::String& sizeRatio, bool tooltipsEnabled = true)
{
    juce::PropertiesFile file (settingsFile(), EditorSettings::getOptions());
    file.setValue (EditorSettings::sizeRatioKey, sizeRatio);
    file.setValue (EditorSettings::tooltipsEnabledKey, tooltipsEnabled);
    ASSERT_TRUE (file.save());
}

void sendMouse (juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 time)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                           juce::MouseInputSource::defaultPressure, 0.0f, time);
}

/** Moves the mouse along the points, the left button held from the second to
    the last, as a real drag does; a single point is a click. */
void drag (juce::Component& window, std::initializer_list<juce::Point<float>> path)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    auto time = juce::Time::currentTimeMillis();
    const auto first = *path.begin();
    sendMouse (*peer, first, juce::ModifierKeys::noModifiers, time);

    for (auto point : path)
        sendMouse (*peer, point, juce::ModifierKeys::leftButtonModifier, time += 20);

    sendMouse (*peer, *(path.end() - 1), juce::ModifierKeys::noModifiers, time + 20);
    pump (20);
}

void click (juce::Component& window, juce::Point<float> position)
{
    drag (window, { position });
}

juce::Rectangle<float> shownBounds (const juce::Component& child)
{
    return child.getBounds().toFloat().transformedBy (child.getTransform());
}

class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings must live in the test's private home, never machine-wide.
        const juce::File home (juce::String (std::getenv ("HOME")));
        ASSERT_TRUE (settingsFile().isAChildOf (home)) << settingsFile().getFullPathName();
        settingsFile().getParentDirectory().deleteRecursively();

        processor = std::make_unique<ZelvaronAudioProcessor>();
        processor->prepareToPlay (44100.0, 512);
    }

    void TearDown() override
    {
        close();
        processor.reset();
        settingsFile().getParentDirectory().deleteRecursively();
    }

    ZelvaronAudioProcessorEditor& open()
    {
        editor.reset (static_cast<ZelvaronAudioProcessorEditor*> (processor->createEditor()));
        editor->setVisible (true);
        editor->addToDesktop (0);
        pump (2 * tickMs);
        return *editor;
    }

    /** Visible but kept off the desktop: no real pointer can hover its controls. */
    ZelvaronAudioProcessorEditor& openOffDesktop()
    {
        editor.reset (static_cast<ZelvaronAudioProcessorEditor*> (processor->createEditor()));
        editor->setVisible (true);
        return *editor;
    }

    void close()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());

        editor.reset();
    }

    std::unique_ptr<ZelvaronAudioProcessor> processor;
    std::unique_ptr<ZelvaronAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorWindowTest, FirstStartOpensAtAQuarterAndStoresTheRatioItOpenedAt)
{
    ASSERT_FALSE (settingsFile().exists());
    auto& window = open();
    EXPECT_EQ (window.getWidth(), 954);  // 954.5 and 458.75, to the nearest pixels
    EXPECT_EQ (window.getHeight(), 459);
    close();

    auto stored = readSettings();
    EXPECT_DOUBLE_EQ (stored->getDoubleValue (EditorSettings::sizeRatioKey), (double) (954.0f / 3818.0f));
    EXPECT_EQ (stored->getDoubleValue (EditorSettings::sizeRatioKey), 0.24986904859542847);

    auto& again = open();
    EXPECT_EQ (again.getWidth(), 954);
    EXPECT_EQ (again.getHeight(), 459);
}

TEST_F (EditorWindowTest, StoredRatioOfOneOpensAtTheDesignSizeWithChildrenUnscaled)
{
    writeSettings ("1.0");
    auto& window = open();
    EXPECT_EQ (window.getWidth(), 3818);
    EXPECT_EQ (window.getHeight(), 1835);
    EXPECT_EQ (shownBounds (window.statusLabel), EditorLayout::statusLabel.toFloat());
    EXPECT_EQ (shownBounds (window.infoButton), EditorLayout::infoButton.toFloat());
    EXPECT_EQ (shownBounds (window.bypassButton), juce::Rectangle<float> (2970.0f, 1682.0f, 200.0f, 80.0f));
}

TEST_F (EditorWindowTest, SizeRatiosOutsideTheLimitsOrNotNumbersStayInTheLimits)
{
    struct Case { const char* stored; int width; int height; };
    const Case cases[] {
        { "abc", 954, 459 },      // not a number: the default
        { "nan", 954, 459 },
        { "", 954, 459 },
        { "0", 636, 306 },        // not positive: the smallest window
        { "-3", 636, 306 },
        { "0.01", 636, 306 },
        { "7", 3818, 1835 },      // too large: the largest window
        { "1e999", 3818, 1835 },  // infinite
        { "0.5", 1909, 918 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        writeSettings (c.stored);
        auto& window = open();
        EXPECT_EQ (window.getWidth(), c.width);
        EXPECT_EQ (window.getHeight(), c.height);
        close();
    }
}

TEST_F (EditorWindowTest, ADamagedSettingsFileOpensWithTheDefaultsAndTheNextGoodFileStillLoads)
{
    for (const auto& input : DamagedInputs::settingsFiles())
    {
        SCOPED_TRACE (input.name);
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile().replaceWithData (input.bytes.getData(), input.bytes.getSize()));
        const auto stateBefore = stateOf (*processor);

        auto& window = open();

        if (input.refusedWhole)
            EXPECT_EQ (window.getWidth(), 954);
        else
            EXPECT_EQ (window.getWidth(), 3818); // a ratio beyond a double's range is at the largest window

        EXPECT_TRUE (window.tooltipsEnabled);
        EXPECT_TRUE (window.infoButton.getToggleState());
        close();

        EXPECT_EQ (stateOf (*processor), stateBefore);
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (settingsFile().loadFileAsData (onDisk));

        // A file that could not be read is left as it was; one in the plug-in's format
        // keeps the size the window closed at, as ever.
        if (input.refusedWhole)
            EXPECT_EQ (onDisk, input.bytes);
        else
            EXPECT_EQ (readSettings()->getDoubleValue (EditorSettings::sizeRatioKey), 1.0);

        // The framework's writer reads the file first, so the damaged one goes before.
        ASSERT_TRUE (settingsFile().deleteFile());
        writeSettings ("0.5", false);
        EXPECT_EQ (open().getWidth(), 1909);
        EXPECT_FALSE (editor->tooltipsEnabled);
        close();
    }
}

TEST_F (EditorWindowTest, ResizingStoresTheNewRatioAndTheConstrainerKeepsTheAspect)
{
    auto& window = open();
    auto* constrainer = window.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 3818.0 / 1835.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 636);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1835);

    window.setBoundsConstrained ({ 0, 0, 5000, 400 });
    EXPECT_LE (window.getWidth(), 3818);
    EXPECT_NEAR ((double) window.getWidth() / window.getHeight(), 3818.0 / 1835.0, 0.01);

    window.setSize (1909, 917);
    close();
    EXPECT_DOUBLE_EQ (readSettings()->getDoubleValue (EditorSettings::sizeRatioKey), 0.5);
}

TEST_F (EditorWindowTest, EveryWidthComesBackAtTheNextOpening)
{
    // Each width as a corner drag leaves it, stored when the window closes and read
    // from the file by the next window.
    for (int width = EditorLayout::minimumWidth; width <= EditorLayout::designWidth; ++width)
    {
        openOffDesktop().setSize (width, juce::roundToInt (width / EditorLayout::aspectRatio));
        close();
        const auto& reopened = openOffDesktop();
        ASSERT_EQ (reopened.getWidth(), width);
        ASSERT_EQ (reopened.getHeight(), juce::roundToInt (width / EditorLayout::aspectRatio)) << width;
        close();
    }
}

TEST_F (EditorWindowTest, ASettingsFileThatCannotBeWrittenLeavesTheWindowWorking)
{
    // A plain file where the settings folder should be: nothing can be saved.
    auto folder = settingsFile().getParentDirectory();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    auto& window = open();
    EXPECT_EQ (window.getWidth(), 954);
    window.setSize (1909, 917);
    pump (tickMs);
    close();
    EXPECT_TRUE (folder.existsAsFile());

    auto& again = open();
    EXPECT_EQ (again.getWidth(), 954);
}

TEST_F (EditorWindowTest, TwoWindowsKeepEachOthersChoiceInTheFile)
{
    // Two plug-in instances, both windows opened on the same file.
    writeSettings ("0.25", true);
    ZelvaronAudioProcessor otherProcessor;
    auto& first = open();
    std::unique_ptr<ZelvaronAudioProcessorEditor> second (static_cast<ZelvaronAudioProcessorEditor*> (otherProcessor.createEditor()));
    second->setTopLeftPosition (0, 1000); // beside the first: a press on the first must find it on top
    second->setVisible (true);
    second->addToDesktop (0);
    pump (tickMs);

    // The second window resized (written after the save delay), then INFO off in the first (written at once).
    second->setSize (1909, 918);
    click (first, shownBounds (first.infoButton).getCentre());
    ASSERT_FALSE (first.tooltipsEnabled);
    EXPECT_EQ (readSettings()->getValue (EditorSettings::tooltipsEnabledKey), juce::String ("0"));

    pump (3200);
    EXPECT_EQ (readSettings()->getValue (EditorSettings::tooltipsEnabledKey), juce::String ("0")) << "the resized window's save kept INFO";
    EXPECT_EQ (readSettings()->getDoubleValue (EditorSettings::sizeRatioKey), 0.5);

    // Closing writes the closing window's size alone.
    close();
    otherProcessor.editorBeingDeleted (second.get());
    second.reset();
    auto stored = readSettings();
    EXPECT_EQ (stored->getValue (EditorSettings::tooltipsEnabledKey), juce::String ("0"));
    EXPECT_EQ (stored->getDoubleValue (EditorSettings::sizeRatioKey), 0.5);
}

TEST_F (EditorWindowTest, AtHalfScaleEveryChildSitsAtItsDesignRectangleHalved)
{
    writeSettings ("0.5");
    auto& window = open();
    ASSERT_EQ (window.getWidth(), 1909);

    struct Case { const char* name; juce::Component* child; juce::Rectangle<float> shown; };
    const Case cases[] {
        { "statusLabel", &window.statusLabel, { 205.0f, 810.0f, 1371.5f, 102.5f } },
        { "infoButton", &window.infoButton, { 95.0f, 841.0f, 100.0f, 40.0f } },
        { "bypassButton", &window.bypassButton, { 1485.0f, 841.0f, 100.0f, 40.0f } },
        { "aboutButton", &window.aboutButton, { 28.5f, 34.5f, 121.5f, 81.0f } },
        { "mixLabel", &window.mixLabel, { 90.0f, 60.0f, 240.0f, 30.0f } },
        { "lpfKnob", &window.lpfKnob, { 378.0f, 24.0f, 204.0f, 102.0f } },
        { "autoGainButton", &window.autoGainButton, { 1479.0f, 45.0f, 68.5f, 57.5f } },
        { "abButtonB", &window.abButtonB, { 1357.5f, 35.0f, 60.0f, 80.0f } },
        { "leftMeter", &window.leftMeter, { 1562.5f, 52.5f, 231.0f, 20.0f } },
        { "presetSelector", window.presetSelector.get(), { 545.0f, 35.0f, 407.5f, 80.0f } },
        // Shown at their own size, one frame of the strip.
        { "spatialKnob", window.spatialKnob.get(), { 71.5f, 287.0f, 320.5f, 84.0f } },
        { "modelCButton", window.modelCButton.get(), { 592.0f, 657.5f, 57.0f, 54.5f } },
        { "prePostButton", window.prePostButton.get(), { 1612.0f, 398.5f, 124.0f, 79.5f } },
        // Drawn at twice the size of their frame.
        { "driveKnob", window.driveKnob.get(), { 377.5f, 330.0f, 312.0f, 304.0f } },
        { "tubeGlow", window.tubeGlow.get(), { 741.0f, 254.5f, 427.0f, 435.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NE (c.child, nullptr);
        EXPECT_EQ (shownBounds (*c.child), c.shown);
    }
}

namespace
{
// Sizes a host may impose past the window's constraints (the VST3 wrapper hands a
// host's size to the editor as it is), and where the whole design must then show.
struct ForcedSize
{
    int width, height;
    juce::Rectangle<int> design; // centred, at the design's aspect
};

const ForcedSize forcedSizes[] {
    { 1900, 1000, { 0, 43, 1900, 913 } },   // taller than the design: bands above and below
    { 954, 700, { 0, 120, 954, 459 } },
    { 2600, 900, { 363, 0, 1873, 900 } },   // wider: bands left and right
    { 1400, 459, { 222, 0, 955, 459 } },
};

const juce::Colour bandColour { 0xff1a1a1a };
} // namespace

TEST_F (EditorWindowTest, AForcedSizeShowsTheWholeDesignCentredAndLeavesTheStoredScale)
{
    for (const auto& c : forcedSizes)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        auto& window = open();
        window.setSize (c.width, c.height);

        const float s = (float) c.design.getWidth() / 3818.0f;
        const auto expected = juce::AffineTransform::scale (s).translated ((float) c.design.getX(), (float) c.design.getY());
        const auto designArea = c.design.toFloat().expanded (0.5f); // a design at whole pixels overlaps by a fraction

        for (auto* child : window.getChildren())
        {
            if (child == window.resizableCorner.get())
                continue; // the corner for the user's drag stays at the window's corner

            SCOPED_TRACE (child->getName() + " " + child->getBounds().toString());
            EXPECT_TRUE (child->getTransform() == expected);
            EXPECT_TRUE (designArea.contains (shownBounds (*child)));
        }

        // The footer's own controls at their designed places, e.g. INFO at (190, 1682).
        const auto at = [&] (juce::Rectangle<int> r) { return r.toFloat().transformedBy (expected); };
        EXPECT_EQ (shownBounds (window.infoButton), at (EditorLayout::infoButton));
        EXPECT_EQ (shownBounds (window.statusLabel), at (EditorLayout::statusLabel));
        EXPECT_EQ (shownBounds (window.bypassButton), at ({ 2970, 1682, 200, 80 }));
        EXPECT_NEAR (shownBounds (window.infoButton).getY(), (float) c.design.getY() + 1682.0f * s, 1.0e-3f);
        close();

        // The next opening keeps the size the window opened at.
        EXPECT_EQ (readSettings()->getDoubleValue (EditorSettings::sizeRatioKey), (double) (954.0f / 3818.0f));
    }

    // The user's own corner drag keeps the design's aspect, and is stored.
    auto& window = open();
    window.setSize (1900, 1000);
    auto& corner = *window.resizableCorner;
    const auto grip = window.getLocalPoint (&corner, corner.getLocalBounds().getCentre()).toFloat();
    drag (window, { grip, grip.translated (-100.0f, -20.0f), grip.translated (-200.0f, -40.0f) });
    EXPECT_TRUE (EditorLayout::isAtDesignAspect (window.getWidth(), window.getHeight()))
        << window.getWidth() << " x " << window.getHeight();
    EXPECT_NE (window.getHeight(), 1000);
    const auto dragged = window.getWidth();
    close();
    EXPECT_EQ (readSettings()->getDoubleValue (EditorSettings::sizeRatioKey), (double) ((float) dragged / 3818.0f));
}

TEST_F (EditorWindowTest, UnderAForcedSizeTheVeilAndThePointerFollowTheDesign)
{
    auto& window = open();
    window.setSize (1900, 1000); // design at (0, 43), 1900 x 913
    window.stopTimer();          // ticks by hand: the refresh would set the drive knob back
    setReal (processor->bypassParam, 1.0f);
    window.timerCallback();
    ASSERT_TRUE (window.bypassedView);

    // The veil darkens the design and leaves the bands.
    const auto veiled = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_EQ (veiled.getPixelAt (950, 20), bandColour);
    EXPECT_EQ (veiled.getPixelAt (950, 980), bandColour);
    EXPECT_LT (veiled.getPixelAt (950, 43 + 5).getBrightness(), bandColour.getBrightness());

    // A press on a band is no press on the veil.
    click (window, { 950.0f, 20.0f });
    EXPECT_TRUE (window.bypassedView);
    EXPECT_TRUE (processor->bypassParam->get());

    // The drive knob takes a drag at its shown place, its design centre moved and scaled.
    const auto s = 1900.0f / 3818.0f;
    const auto centre = EditorLayout::driveKnob.toFloat().getCentre() * s + juce::Point<float> (0.0f, 43.0f);
    const auto before = window.driveKnob->getValue();
    drag (window, { centre, centre.translated (0.0f, -10.0f), centre.translated (0.0f, -30.0f) });
    EXPECT_GT (window.driveKnob->getValue(), before);

    // A press on the veil where no control lies, below the tube, ends the bypass.
    click (window, juce::Point<float> (1900.0f, 1500.0f) * s + juce::Point<float> (0.0f, 43.0f));
    EXPECT_FALSE (window.bypassedView);
    EXPECT_FALSE (processor->bypassParam->get());
}

TEST_F (EditorWindowTest, HoverHelpSwitchedOffInTheFileStartsWithAnEmptyStatusLine)
{
    writeSettings ("0.25", false);
    auto& window = open();
    EXPECT_FALSE (window.tooltipsEnabled);
    EXPECT_FALSE (window.infoButton.getToggleState());
    EXPECT_TRUE (window.statusLabel.getText().isEmpty());

    window.setStatusText ("DRIVE: Controls saturation intensity");
    EXPECT_TRUE (window.statusLabel.getText().isEmpty());

    EXPECT_FALSE (window.driveKnob->valuePopupEnabled);
    EXPECT_FALSE (window.toneKnob->valuePopupEnabled);

    for (auto* knob : { window.inputKnob.get(), window.outputKnob.get(), window.spatialKnob.get(), window.thrustKnob.get() })
        EXPECT_FALSE (knob->valuePopupEnabled);
}

TEST_F (EditorWindowTest, HoverHelpOnByDefaultLeavesTheValueBubblesOn)
{
    auto& window = open();
    EXPECT_TRUE (window.infoButton.getToggleState());
    EXPECT_TRUE (window.driveKnob->valuePopupEnabled);
    EXPECT_TRUE (window.thrustKnob->valuePopupEnabled);
}

TEST_F (EditorWindowTest, GlowFollowsTheOutputLevelScaledByTheDrive)
{
    auto& window = open();
    window.stopTimer(); // ticks are driven by hand here

    struct Case { float drive; float level; float glow; };
    const Case cases[] {
        { 10.0f, 0.1f, 0.6f },
        { 0.0f, 0.1f, 0.48f },
        { 10.0f, 0.5f, 1.0f },     // above 1/6 the glow is pinned
        { 10.0f, -0.2f, 0.0f },    // negative levels give nothing
        { 20.0f, 0.05f, 0.2f * std::pow (2.0f, 2.5f) * 0.3f + 0.8f * 0.3f }, // drive beyond the knob's end
        { 20.0f, 0.1f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.drive) + " / " + juce::String (c.level));
        setReal (processor->driveParam, c.drive);
        processor->outputLevel = c.level;
        window.timerCallback();
        EXPECT_NEAR (window.tubeGlow->glowLevel, c.glow, 1.0e-6f);
    }

    // The drive knob stops at its end while the parameter goes beyond it.
    EXPECT_EQ (window.driveKnob->getValue(), 10.0);
}

TEST_F (EditorWindowTest, MetersShowTheLevelAndHoldTheirPeak)
{
    auto& window = open();
    window.stopTimer();

    processor->outputLevel = 0.2f;
    window.timerCallback();
    EXPECT_FLOAT_EQ (window.leftMeter.getLevel(), 0.6f);
    EXPECT_FLOAT_EQ (window.rightMeter.getLevel(), 0.6f);
    EXPECT_FLOAT_EQ (window.leftMeter.getPeakLevel(), 0.6f);

    processor->outputLevel = 0.0f;

    for (int tick = 0; tick < 60; ++tick)
        window.timerCallback();

    EXPECT_FLOAT_EQ (window.leftMeter.getLevel(), 0.0f);
    EXPECT_FLOAT_EQ (window.leftMeter.getPeakLevel(), 0.6f);
    window.timerCallback();
    EXPECT_FLOAT_EQ (window.leftMeter.getPeakLevel(), 0.6f * 0.95f);
    window.timerCallback();
    EXPECT_FLOAT_EQ (window.rightMeter.getPeakLevel(), 0.6f * 0.95f * 0.95f);

    processor->outputLevel = 1.0f; // above 1/3 the meters are pinned
    window.timerCallback();
    EXPECT_FLOAT_EQ (window.leftMeter.getLevel(), 1.0f);
    processor->outputLevel = -1.0f;
    window.timerCallback();
    EXPECT_FLOAT_EQ (window.rightMeter.getLevel(), 0.0f);
}

TEST_F (EditorWindowTest, TheRefreshMovesEveryControlToItsParameter)
{
    auto& window = open();
    setReal (processor->toneParam, 7.5f);
    setReal (processor->inputTrimParam, -3.0f);
    setReal (processor->thrustParam, 2.0f);
    setReal (processor->mixParam, 40.0f);
    setReal (processor->lowpassFreqParam, 9000.0f);
    setReal (processor->driveModelParam, 2.0f);
    setReal (processor->toneModeParam, 1.0f);
    setReal (processor->thrustPreDriveParam, 1.0f);
    setReal (processor->autoGainParam, 1.0f);
    // The refresh moves every control in one tick.
    EXPECT_TRUE (pumpUntil ([&] { return window.toneKnob->getValue() == 7.5; }));

    EXPECT_DOUBLE_EQ (window.toneKnob->getValue(), 7.5);
    EXPECT_DOUBLE_EQ (window.inputKnob->getValue(), -3.0);
    EXPECT_DOUBLE_EQ (window.thrustKnob->getValue(), 2.0);
    EXPECT_NEAR (window.mixKnob.getValue(), 40.0, 1.0e-4);
    EXPECT_DOUBLE_EQ (window.lpfKnob.getValue(), 9000.0);
    EXPECT_FALSE (window.modelAButton->getToggleState());
    EXPECT_FALSE (window.modelBButton->getToggleState());
    EXPECT_TRUE (window.modelCButton->getToggleState());
    EXPECT_FALSE (window.pultecButton->getToggleState());
    EXPECT_TRUE (window.presenceButton->getToggleState());
    EXPECT_TRUE (window.prePostButton->getToggleState());
    EXPECT_TRUE (window.autoGainButton.getToggleState());
}

TEST_F (EditorWindowTest, InfoLineShowsTheHostRateAndOversampling)
{
    struct Case { double rate; const char* line; };
    const Case cases[] {
        { 44100.0, "SR: 44.1k | Models : 96k | Oversampling : ON" },
        { 48000.0, "SR: 48k | Models : 96k | Oversampling : ON" },
        { 96000.0, "SR: 96k | Models : 96k | Oversampling : OFF" },
        { 32000.0, "SR: 44.1k | Models : 96k | Oversampling : ON" },
        { 192000.0, "SR: 192k | Models : 96k | Oversampling : OFF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        processor->setRateAndBufferSizeDetails (c.rate, 512);
        processor->prepareToPlay (c.rate, 512);
        auto& window = openOffDesktop();
        EXPECT_EQ (window.statusLabel.getText(), juce::String (c.line));

        window.setStatusText ("TONE: Adjusts tonal balance");
        EXPECT_EQ (window.statusLabel.getText(), juce::String ("TONE: Adjusts tonal balance"));
        window.setStatusText ({});
        EXPECT_EQ (window.statusLabel.getText(), juce::String (c.line));
        close();
    }
}

TEST_F (EditorWindowTest, InfoLineBeforeAnyPrepareShowsTheLowestRate)
{
    processor = std::make_unique<ZelvaronAudioProcessor>();
    auto& window = openOffDesktop();
    EXPECT_EQ (window.statusLabel.getText(), juce::String ("SR: 44.1k | Models : 96k | Oversampling : OFF"));
}

TEST_F (EditorWindowTest, AutomatedBypassShowsTheVeilAtTheNextTickAndAClickClearsIt)
{
    auto& window = open();
    ASSERT_FALSE (window.bypassedView);

    setReal (processor->bypassParam, 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return window.bypassedView; }));

    const auto veiled = window.createComponentSnapshot (window.getLocalBounds());
    // A point of the bright panel, darkened by the veil.
    const auto panelPoint = juce::Point<int> (window.getWidth() / 2, window.getHeight() / 2 + 60);

    click (window, { 20.0f, (float) window.getHeight() / 2.0f });
    EXPECT_FALSE (window.bypassedView);
    EXPECT_FALSE (processor->bypassParam->get());
    pump (tickMs + 5);
    EXPECT_FALSE (window.bypassedView);

    const auto clear = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_LT (veiled.getPixelAt (panelPoint.x, panelPoint.y).getBrightness(),
               clear.getPixelAt (panelPoint.x, panelPoint.y).getBrightness());
}

TEST_F (EditorWindowTest, UnderTheVeilAKnobStillTakesItsDrag)
{
    auto& window = open();
    setReal (processor->bypassParam, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return window.bypassedView; }));
    // Hold the refresh, which sets every knob from its parameter: only the drag moves it here.
    window.stopTimer();

    // Drag the drive knob upwards from its centre.
    const auto centre = shownBounds (*window.driveKnob).getCentre();
    const auto before = window.driveKnob->getValue();
    ASSERT_EQ (window.getComponentAt (centre.toInt()), window.driveKnob.get());
    drag (window, { centre, centre.translated (0.0f, -10.0f), centre.translated (0.0f, -20.0f), centre.translated (0.0f, -40.0f) });

    EXPECT_GT (window.driveKnob->getValue(), before);
    EXPECT_TRUE (window.bypassedView);
    EXPECT_TRUE (processor->bypassParam->get());
}

TEST_F (EditorWindowTest, OpeningAndClosingTwentyTimesWithAudioRunningLeavesNothingBehind)
{
    std::atomic<bool> running { true };
    std::thread audio ([this, &running]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto input = noise (512, 0.3f);

        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, input.data(), 512);

            processor->processBlock (buffer, midi);
        }
    });

    const int desktopWindows = juce::Desktop::getInstance().getNumComponents();
    size_t heapAfterFirst = 0;

    for (int i = 0; i < 20; ++i)
    {
        auto& window = open();
        window.setSize (636 + 100 * i, (636 + 100 * i) * 1835 / 3818);
        pump (tickMs);
        close();
        pump (5);

        if (i == 0)
            heapAfterFirst = mallinfo2().uordblks;
    }

    running = false;
    audio.join();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows);
    EXPECT_GT (processor->outputLevel.load(), 0.0f);
    // Nineteen more editors leave the heap about where the first one left it.
    const auto heapAtEnd = mallinfo2().uordblks;
    EXPECT_LT ((double) heapAtEnd, (double) heapAfterFirst + 2.0e6);
}

TEST_F (EditorWindowTest, RendersToAPictureForALook)
{
    // At the first-start size, into the temporary folder.
    auto& window = open();
    const auto picture = window.createComponentSnapshot (window.getLocalBounds());
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zelvaron-editor.png");
    juce::FileOutputStream stream (file);
    stream.setPosition (0);
    stream.truncate();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

TEST (EditorImageCacheTest, TheDirectReaderGivesTheFrameworksPixels)
{
    // Every embedded PNG, strips and small pictures alike.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);

        if (! name.endsWith ("_png"))
            continue;

        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        const auto expected = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        const auto decoded = EditorImageCache::decodePng (data, (size_t) size);
        ASSERT_TRUE (expected.isValid());
        ASSERT_EQ (decoded.getFormat(), expected.getFormat());
        ASSERT_EQ (decoded.getBounds(), expected.getBounds());

        const juce::Image::BitmapData a (decoded, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
        const auto rowBytes = (size_t) (a.width * a.pixelStride);

        for (int y = 0; y < a.height; ++y)
            ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), rowBytes), 0) << "row " << y;
    }
}

TEST (EditorImageCacheTest, DamagedDataGivesAnInvalidImage)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("ModelA_button_png", size);
    const juce::MemoryBlock truncated (data, (size_t) size / 2);
    EXPECT_FALSE (EditorImageCache::decodePng (truncated.getData(), truncated.getSize()).isValid());
    EXPECT_FALSE (EditorImageCache::decodePng ("not a picture", 13).isValid());
}

namespace
{
struct RegionDifference
{
    int pixels = 0;
    int differing = 0; // some channel off by more than the tolerance
    int largest = 0;
};

RegionDifference compareRegion (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region, int tolerance)
{
    RegionDifference result;

    for (int y = region.getY(); y < region.getBottom(); ++y)
    {
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            const int d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()));
            ++result.pixels;
            result.largest = juce::jmax (result.largest, d);

            if (d > tolerance)
                ++result.differing;
        }
    }

    return result;
}
/** The art generator's composite of the whole design. */
juce::Image renderComposite()
{
    const auto compositeFile = juce::File::createTempFile (".png");
    ScopedChildProcess generator;

    if (! generator.start (juce::StringArray { ZELVARON_ART_GENERATOR, "--fonts", ZELVARON_ART_FONT_DIR,
                                               "--composite", compositeFile.getFullPathName() }))
        return {};

    const auto output = generator.readAllProcessOutput();
    EXPECT_EQ (generator.getExitCode(), 0u) << output;
    const auto composite = juce::ImageFileFormat::loadFrom (compositeFile);
    compositeFile.deleteFile();
    return composite;
}

/** Kept in the temporary folder for a person to look at. */
void savePicture (const juce::Image& picture, const juce::String& name)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (picture, stream);
}

/** The composite shows every knob at mid travel, model A, Pultec and Thrust
    before the drive, and the tube at its middle frame. */
void showWhatTheCompositeShows (ZelvaronAudioProcessor& processor)
{
    setReal (processor.driveParam, 5.0f);
    setReal (processor.toneParam, 5.0f);
    setReal (processor.inputTrimParam, 0.0f);
    setReal (processor.outputTrimParam, 0.0f);
    setReal (processor.spatialParam, 5.0f);
    setReal (processor.thrustParam, 5.0f);
    setReal (processor.driveModelParam, 0.0f);
    setReal (processor.toneModeParam, 0.0f);
    setReal (processor.thrustPreDriveParam, 1.0f);
    // Glow 0.5 at drive 5 puts the tube on frame 63 as well.
    processor.outputLevel = 0.5f / (6.0f * (0.2f * std::pow (0.5f, 2.5f) + 0.8f));
}

// The composite is drawn from the pictures before they were stored as PNG;
// storing unpremultiplies them, which moves a translucent pixel by a step or two.
constexpr int compositeTolerance = 3;
const juce::Rectangle<int> panelArea { 0, EditorLayout::headerHeight, EditorLayout::designWidth, EditorLayout::backgroundHeight };
} // namespace

TEST_F (EditorWindowTest, AtFullSizeThePanelMatchesTheArtGeneratorsComposite)
{
    showWhatTheCompositeShows (*processor);
    writeSettings ("1.0");
    auto& window = open();
    ASSERT_EQ (window.getWidth(), 3818);
    window.timerCallback();
    ASSERT_EQ ((int) (window.tubeGlow->glowLevel * 127.0f), 63);
    const auto editorPicture = window.createComponentSnapshot (window.getLocalBounds());

    const auto composite = renderComposite();
    ASSERT_EQ (composite.getBounds(), editorPicture.getBounds());

    const auto difference = compareRegion (editorPicture, composite, panelArea, compositeTolerance);
    EXPECT_EQ (difference.differing, 0) << "largest step " << difference.largest;

    // The footer logo; the footer's text and buttons are the editor's own.
    const auto logo = EditorLayout::footerLogo (3818, 1835, 1.0f, window.logoImage.getWidth(), window.logoImage.getHeight());
    EXPECT_EQ (compareRegion (editorPicture, composite, logo, compositeTolerance).differing, 0);

    // For a look: the two pictures side by side in the temporary folder.
    savePicture (editorPicture, "zelvaron-editor-full.png");
    savePicture (composite, "zelvaron-composite-full.png");
}

TEST_F (EditorWindowTest, AtAForcedSizeThePictureIsTheDesignBetweenBandsAndMatchesTheComposite)
{
    showWhatTheCompositeShows (*processor);
    writeSettings ("1.0");
    auto& window = open();
    window.stopTimer();
    window.timerCallback();
    const auto atAspect = window.createComponentSnapshot (window.getLocalBounds());

    const auto composite = renderComposite();
    ASSERT_EQ (composite.getBounds(), atAspect.getBounds());

    // At the full scale, taller and wider than the design.
    const ForcedSize sizes[] { { 3818, 2200, { 0, 182, 3818, 1835 } }, { 4200, 1835, { 191, 0, 3818, 1835 } } };

    for (const auto& c : sizes)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        window.setSize (c.width, c.height);
        const auto picture = window.createComponentSnapshot (window.getLocalBounds());
        savePicture (picture, "zelvaron-editor-forced-" + juce::String (c.width) + "x" + juce::String (c.height) + ".png");
        const auto corner = window.resizableCorner->getBounds();

        // The design, the footer with INFO, the status line, BYPASS and the logo included, as at
        // the design's aspect; the corner for the user's drag sits at the window's corner. Moved
        // by whole pixels, an edge may still land a step of shading apart.
        const auto design = picture.getClippedImage (c.design);
        auto difference = compareRegion (design, atAspect, atAspect.getBounds().withTrimmedBottom (corner.getHeight()), 1);
        EXPECT_EQ (difference.differing, 0) << "largest step " << difference.largest;

        // The panel as the art generator draws it.
        EXPECT_EQ (compareRegion (design, composite, panelArea, compositeTolerance).differing, 0);

        // The spare bands in the window's own colour.
        juce::RectangleList<int> spare (picture.getBounds());
        spare.subtract (c.design);
        spare.subtract (corner);
        int otherColour = 0;

        for (const auto& band : spare)
            for (int y = band.getY(); y < band.getBottom(); y += 3)
                for (int x = band.getX(); x < band.getRight(); x += 3)
                    otherColour += picture.getPixelAt (x, y) != bandColour ? 1 : 0;

        EXPECT_FALSE (spare.isEmpty());
        EXPECT_EQ (otherColour, 0);
    }
}

TEST (EditorImageCacheTest, ConstructingTheProcessorDecodesNoPicture)
{
    // A host scanning plug-ins builds the processor without ever opening the window.
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (BinaryData::Tubes_Inside_png)).isValid());

    ZelvaronAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    for (const auto* data : { BinaryData::Tubes_Inside_png, BinaryData::Background_main_png, BinaryData::Drive_knob_png })
        EXPECT_FALSE (juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (data)).isValid());
}

TEST_F (EditorWindowTest, OpeningFillsTheImageCacheUnderTheKeysTheFrameworkUses)
{
    auto& window = open();
    const auto cached = juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (BinaryData::Tubes_Inside_png));
    ASSERT_TRUE (cached.isValid());
    EXPECT_EQ (cached.getWidth(), 427);
    // The editor's getFromMemory call found the prefetched picture: one set of pixels.
    EXPECT_EQ (juce::ImageCache::getFromMemory (BinaryData::Tubes_Inside_png, BinaryData::Tubes_Inside_pngSize), cached);
    EXPECT_EQ (window.backgroundImage, juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (BinaryData::Background_main_png)));
}
