// The picture-based controls: which frame of a strip they show, how the knobs'
// value bubble comes and goes, and what they do with a bad strip.

#include "editor/FilmstripButton.h"
#include "editor/FilmstripSlider.h"
#include "editor/FilmstripSlider2.h"
#include "editor/PrePostButton.h"
#include "editor/TubeGlowAnimation.h"
#include "editor/ValuePopup.h"

#include "tests/WindowDriver.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace WindowDriver;

namespace
{
    // Tests expect 127, the last index, at full value. The red channel carries the frame index in
    // 8 bits, so a count above 256 would make two frames look alike.
    constexpr int frameCount = 128;
    // Width and height differ on purpose of the checks: a control that swapped them would fail the
    // size comparisons.
    constexpr int stripFrameWidth = 6;
    constexpr int stripFrameHeight = 4;

    /** A strip whose frame i is filled with red = i, plus two spare rows at the
        bottom (white) that no frame may show. */
    juce::Image makeNumberedStrip (int frames)
    {
        // For 128 frames the strip is 128 * 4 + 2 = 514 rows high. The two spare rows are fewer
        // than a frame's four, so 514 / 4 in whole numbers is still 128.
        juce::Image strip (juce::Image::ARGB, stripFrameWidth, frames * stripFrameHeight + 2, true);
        juce::Graphics g (strip);
        g.fillAll (juce::Colours::white);

        for (int i = 0; i < frames; ++i)
        {
            // Green 40 and blue 200 are the mark that frameShownIn looks for before it trusts the
            // red value; change them in both places together.
            g.setColour (juce::Colour (static_cast<juce::uint8> (i), 40, 200));
            g.fillRect (0, i * stripFrameHeight, stripFrameWidth, stripFrameHeight);
        }

        return strip;
    }

    /** The frame shown in the middle of a picture of a numbered strip, or -1 when nothing is drawn there. */
    int frameShownIn (const juce::Image& picture)
    {
        // One pixel stands for the whole picture: (3, 2) in a 6 x 4 picture, (6, 4) in a 12 x 8
        // one. The caller must therefore size the control so that the drawn frame covers its
        // middle.
        const auto c = picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2);

        // The white spare rows fail this test too, since their green is 255, so a control that
        // strays past the last frame yields -1 and not a false index.
        if (c.getAlpha() != 255 || c.getGreen() != 40 || c.getBlue() != 200)
            return -1;

        return c.getRed();
    }

    // Resizes the knob as a side effect, then reads the index from a snapshot. The scale must be
    // the one at which that type draws: 1 for FilmstripSlider and 2 for FilmstripSlider2.
    template <typename Knob>
    int frameShownBy (Knob& knob, int scale)
    {
        knob.setSize (knob.getFrameWidth() * scale, knob.getFrameHeight() * scale);
        return frameShownIn (knob.createComponentSnapshot (knob.getLocalBounds(), true));
    }

    // The tube is measured at twice its frame size, 12 x 8 for the numbered strip, and keeps that
    // size afterwards.
    int frameShownByTube (TubeGlowAnimation& tube)
    {
        tube.setSize (tube.getFrameWidth() * 2, tube.getFrameHeight() * 2);
        return frameShownIn (tube.createComponentSnapshot (tube.getLocalBounds(), true));
    }

    // Looks at alpha alone, so an opaque black pixel counts as drawn. A picture without pixels
    // also passes as blank, which is why callers must give the component a real size first.
    bool isBlank (const juce::Image& picture)
    {
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // Goes through JUCE's image cache, so repeated calls with the same data can share one set of
    // pixels; the sharing test depends on this.
    juce::Image embedded (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Searches direct children and stops at the first match. The result is a borrowed pointer that
    // dangles once the bubble is deleted, so look it up again after waiting for a removal.
    ValuePopup* findBubble (juce::Component& topLevel)
    {
        for (auto* child : topLevel.getChildren())
            if (auto* bubble = dynamic_cast<ValuePopup*> (child))
                return bubble;

        return nullptr;
    }
}

TEST (FilmstripFrameChoice, FollowsTheValueAndTheGlowLevel)
{
    const auto strip = makeNumberedStrip (frameCount);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    // A skewMidPoint of 0 means that the case sets no skew.
    struct KnobCase { const char* name; double minimum, maximum, value, skewMidPoint; int frame; };
    // The expected frame is the value's linear position in its range times 127, truncated: 9.999
    // of 0 to 10 gives 126.987, so 126. In the skew case, the slider's own skewed proportion for 5
    // with midpoint 1 would be about 0.81 and give frame 103; 63 shows that the skew is left out.
    // The zero-width range has no position to compute and must give 0.
    const KnobCase knobCases[] = {
        { "minimum", 0.0, 10.0, 0.0, 0.0, 0 },
        { "maximum", 0.0, 10.0, 10.0, 0.0, 127 },
        { "5 of 0 to 10 is 63.5, truncated", 0.0, 10.0, 5.0, 0.0, 63 },
        { "just below the maximum", 0.0, 10.0, 9.999, 0.0, 126 },
        { "negative range", -10.0, 10.0, 0.0, 0.0, 63 },
        { "zero-width range", 5.0, 5.0, 5.0, 0.0, 0 },
        { "a skew does not move the frame", 0.0, 10.0, 5.0, 1.0, 63 },
    };

    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);

        FilmstripSlider knob (strip, frameCount);
        FilmstripSlider2 bigKnob (strip, frameCount);

        for (juce::Slider* s : { static_cast<juce::Slider*> (&knob), static_cast<juce::Slider*> (&bigKnob) })
        {
            // An interval of 0 turns off snapping, so 9.999 is kept as it is.
            s->setRange (c.minimum, c.maximum, 0.0);

            // The skew is worked out from the range in place at the time of the call, so the range
            // has to be set first. The value follows last because a slider clamps it to its range.
            if (c.skewMidPoint > 0.0)
                s->setSkewFactorFromMidPoint (c.skewMidPoint);

            s->setValue (c.value, juce::dontSendNotification);
        }

        EXPECT_EQ (frameShownBy (knob, 1), c.frame);
        EXPECT_EQ (frameShownBy (bigKnob, 2), c.frame);
    }

    struct GlowCase { const char* name; float level; int frame; };
    // Finite levels are clamped to 0 to 1 and multiplied by 127. Infinity expects 0 while 2.0
    // expects 127, so clamping alone is not enough: non-finite levels need their own check.
    const GlowCase glowCases[] = {
        { "0", 0.0f, 0 },
        { "1.0", 1.0f, 127 },
        { "0.999 is 126.873, truncated", 0.999f, 126 },
        { "0.5", 0.5f, 63 },
        { "negative", -1.0f, 0 },
        { "NaN", nan, 0 },
        { "infinite", infinity, 0 },
        { "above 1", 2.0f, 127 },
    };

    // One tube serves all the cases, and the expected frames fall as well as rise (127, 126, 63,
    // 0). A tube that smoothed or held its level between paints would fail here.
    TubeGlowAnimation tube (strip);

    for (const auto& c : glowCases)
    {
        SCOPED_TRACE (c.name);
        tube.glowLevel = c.level;
        EXPECT_EQ (frameShownByTube (tube), c.frame);
    }
}

TEST (FilmstripFrameChoice, DrawsOneFrameAtFrameSizeOrTwiceIt)
{
    const auto strip = makeNumberedStrip (frameCount);
    FilmstripSlider knob (strip, frameCount);
    FilmstripSlider2 bigKnob (strip, frameCount);
    TubeGlowAnimation tube (strip);

    // Each sizes itself to one frame; the remainder rows of the strip are no frame's.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (stripFrameWidth, stripFrameHeight));
    EXPECT_EQ (bigKnob.getBounds(), juce::Rectangle<int> (stripFrameWidth, stripFrameHeight));
    EXPECT_EQ (tube.getBounds(), juce::Rectangle<int> (stripFrameWidth, stripFrameHeight));

    // The maximum selects frame 127. Frame 0 would be a poor choice, as its red of 0 equals that
    // of an untouched pixel.
    knob.setRange (0.0, 10.0, 0.0);
    knob.setValue (10.0, juce::dontSendNotification);
    bigKnob.setRange (0.0, 10.0, 0.0);
    bigKnob.setValue (10.0, juce::dontSendNotification);

    // Drawn into a larger picture, the frame covers exactly its drawn size.
    for (auto [component, scale] : { std::pair<juce::Slider*, int> { &knob, 1 }, { &bigKnob, 2 } })
    {
        // The picture is 18 x 12 and starts out transparent, which leaves clear pixels beyond even
        // the doubled frame of 12 x 8.
        juce::Image picture (juce::Image::ARGB, 3 * stripFrameWidth, 3 * stripFrameHeight, true);
        {
            // The inner braces end the Graphics object before the pixels are read, so that its
            // drawing is complete by then.
            juce::Graphics g (picture);

            // drawCurrentFrame is called through the concrete types, not through juce::Slider. The
            // else branch dereferences its cast unchecked, so a third type in the list would need
            // a branch of its own.
            if (auto* small = dynamic_cast<FilmstripSlider*> (component))
                small->drawCurrentFrame (g);
            else
                dynamic_cast<FilmstripSlider2*> (component)->drawCurrentFrame (g);
        }

        EXPECT_EQ (picture.getPixelAt (0, 0).getRed(), 127);
        // The last drawn pixel is (5, 3) at scale 1 and (11, 7) at scale 2. The next two checks
        // look one pixel further right and down, where nothing may be drawn.
        EXPECT_EQ (picture.getPixelAt (stripFrameWidth * scale - 1, stripFrameHeight * scale - 1).getRed(), 127);
        EXPECT_EQ (picture.getPixelAt (stripFrameWidth * scale, 0).getAlpha(), 0);
        EXPECT_EQ (picture.getPixelAt (0, stripFrameHeight * scale).getAlpha(), 0);
    }
}

TEST (FilmstripFrameChoice, AKnobPaintedByItsOwnerDrawsOnlyWhenAsked)
{
    const auto strip = makeNumberedStrip (frameCount);
    FilmstripSlider knob (strip, frameCount);
    knob.setRange (0.0, 10.0, 0.01);
    knob.setValue (5.0, juce::dontSendNotification);
    knob.paintedByOwner = true;

    // The knob still has the 6 x 4 size it took from its strip, so this snapshot has pixels and
    // its blankness means something. The direct call below must then draw the frame that paint
    // held back.
    EXPECT_TRUE (isBlank (knob.createComponentSnapshot (knob.getLocalBounds(), true)));

    juce::Image picture (juce::Image::ARGB, stripFrameWidth, stripFrameHeight, true);
    {
        juce::Graphics g (picture);
        knob.drawCurrentFrame (g);
    }
    EXPECT_EQ (frameShownIn (picture), 63);
}

TEST (FilmstripButtons, ShowTheHalfOfTheirImageThatTheToggleSelects)
{
    const auto image = embedded (BinaryData::LofiWarm_button_png, BinaryData::LofiWarm_button_pngSize);
    ASSERT_TRUE (image.isValid());
    // Pins the shipped picture's height, because the sizes and clip rectangles below are written
    // for 219 rows.
    ASSERT_EQ (image.getHeight(), 219);

    FilmstripButton button (image);
    PrePostButton prePost (image);

    // 219 / 2 = 109: the last row of the image is never shown.
    EXPECT_EQ (button.getFrameHeight(), 109);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (109, 109));
    EXPECT_EQ (prePost.getBounds(), juce::Rectangle<int> (109, 109));

    const auto upper = image.getClippedImage ({ 0, 0, 109, 109 });
    const auto lower = image.getClippedImage ({ 0, 109, 109, 109 });

    // Compares pixels for exact equality at the same coordinates, so it holds only for a control
    // drawn unscaled at its natural size.
    auto shows = [] (juce::Component& c, const juce::Image& expected)
    {
        const auto picture = c.createComponentSnapshot (c.getLocalBounds(), true);

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (picture.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    return false;

        return true;
    };

    // The two halves of the shipped picture differ, or this test could not tell them apart.
    ASSERT_FALSE (shows (button, upper) && shows (button, lower));

    // The two types map the toggle the opposite way round: off is the upper half for
    // FilmstripButton and the lower half for PrePostButton.
    EXPECT_TRUE (shows (button, upper));
    EXPECT_TRUE (shows (prePost, lower));

    // Without a notification, the new toggle state alone has to change the picture.
    button.setToggleState (true, juce::dontSendNotification);
    prePost.setToggleState (true, juce::dontSendNotification);

    EXPECT_TRUE (shows (button, lower));
    EXPECT_TRUE (shows (prePost, upper));
}

TEST (FilmstripButtons, ClickTogglesAndHoverReportsWithoutChangingThePicture)
{
    const auto image = embedded (BinaryData::ModelA_button_png, BinaryData::ModelA_button_pngSize);
    TestWindow window ({ 100, 100, 300, 200 }, juce::Colours::black);
    FilmstripButton button (image);
    window.addAndMakeVisible (button);
    button.setTopLeftPosition (20, 20);

    int enters = 0, exits = 0;
    button.onMouseEnter = [&] { ++enters; };
    button.onMouseExit = [&] { ++exits; };

    // Taken before the pointer reaches the button, as the reference for the hovered picture.
    const auto idle = button.createComponentSnapshot (button.getLocalBounds(), true);

    // With the button's corner at (20, 20), this window point is (40, 40) inside it; the later
    // (250, 180) has to lie outside for the exit to be reported.
    moveMouse (window, { 60, 60 });
    EXPECT_EQ (enters, 1);

    const auto hovered = button.createComponentSnapshot (button.getLocalBounds(), true);
    EXPECT_EQ (hovered.getPixelAt (50, 50), idle.getPixelAt (50, 50));

    click (window, { 60, 60 });
    EXPECT_TRUE (button.getToggleState());

    moveMouse (window, { 250, 180 });
    EXPECT_EQ (exits, 1);
}

TEST (FilmstripControls, ShareTheCachedStripInsteadOfCopyingIt)
{
    const auto strip = embedded (BinaryData::LofiWarm_button_png, BinaryData::LofiWarm_button_pngSize);
    const auto again = embedded (BinaryData::LofiWarm_button_png, BinaryData::LofiWarm_button_pngSize);
    // Equal pixel data pointers mean the same pixels in memory, not merely equal contents. This
    // first checks that the cache itself shares them.
    ASSERT_EQ (strip.getPixelData(), again.getPixelData());

    FilmstripSlider knob (strip, 2);
    FilmstripSlider2 bigKnob (strip, 2);
    FilmstripButton button (strip);
    PrePostButton prePost (strip);
    TubeGlowAnimation tube (strip);

    EXPECT_EQ (knob.getFilmstrip().getPixelData(), strip.getPixelData());
    EXPECT_EQ (bigKnob.getFilmstrip().getPixelData(), strip.getPixelData());
    EXPECT_EQ (button.getFilmstrip().getPixelData(), strip.getPixelData());
    EXPECT_EQ (prePost.getFilmstrip().getPixelData(), strip.getPixelData());
    EXPECT_EQ (tube.getFilmstrip().getPixelData(), strip.getPixelData());
}

TEST (FilmstripControls, ABadStripOrNoFramesDrawsNothing)
{
    static const char notAPicture[] = "this is not a PNG file";
    const auto undecodable = juce::ImageCache::getFromMemory (notAPicture, sizeof (notAPicture));
    ASSERT_FALSE (undecodable.isValid());

    const auto goodStrip = makeNumberedStrip (frameCount);

    // Each row spoils one input: either the image is invalid or the frame count is not positive
    // while the strip is good.
    struct Case { const char* name; juce::Image image; int frames; };
    const Case cases[] = {
        { "empty image", juce::Image(), frameCount },
        { "undecodable image", undecodable, frameCount },
        { "no frames", goodStrip, 0 },
        { "negative frame count", goodStrip, -3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        FilmstripSlider knob (c.image, c.frames);
        FilmstripSlider2 bigKnob (c.image, c.frames);

        // Not sized by the strip: the owner's size stands.
        EXPECT_EQ (knob.getWidth(), 0);
        EXPECT_EQ (bigKnob.getHeight(), 0);

        for (juce::Slider* s : { static_cast<juce::Slider*> (&knob), static_cast<juce::Slider*> (&bigKnob) })
        {
            // A maximum value asks for the highest frame, and the size of 40 x 30 gives the
            // snapshot pixels, since isBlank would accept an empty picture.
            s->setRange (0.0, 10.0, 0.0);
            s->setValue (10.0, juce::dontSendNotification);
            s->setSize (40, 30);
            EXPECT_TRUE (isBlank (s->createComponentSnapshot (s->getLocalBounds(), true)));
        }

        // Calls the drawing directly as well, so that the guard against a bad strip cannot sit in
        // paint alone.
        juce::Image picture (juce::Image::ARGB, 40, 30, true);
        {
            juce::Graphics g (picture);
            knob.drawCurrentFrame (g);
            bigKnob.drawCurrentFrame (g);
        }
        EXPECT_TRUE (isBlank (picture));
    }

    for (const auto& image : { juce::Image(), undecodable })
    {
        FilmstripButton button (image);
        PrePostButton prePost (image);
        TubeGlowAnimation tube (image);

        for (juce::Component* c : { static_cast<juce::Component*> (&button), static_cast<juce::Component*> (&prePost),
                                    static_cast<juce::Component*> (&tube) })
        {
            EXPECT_EQ (c->getWidth(), 0);
            c->setSize (40, 30);
            EXPECT_TRUE (isBlank (c->createComponentSnapshot (c->getLocalBounds(), true)));
        }

        // The other toggle state selects the other half of the image, and full glow the last
        // frame, so these paths must cope with a bad image too.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (isBlank (button.createComponentSnapshot (button.getLocalBounds(), true)));
        tube.glowLevel = 1.0f;
        EXPECT_TRUE (isBlank (tube.createComponentSnapshot (tube.getLocalBounds(), true)));
    }
}

//==============================================================================
// The value bubble, driven through the window's own mouse path.

namespace
{
    // A window holding one knob, with the pointer driven through the window. The constructor body
    // runs after both members exist, so makeKnob can already use the window; tests call makeKnob
    // again to replace a knob they destroyed.
    struct KnobInWindow
    {
        KnobInWindow()
        {
            makeKnob();
        }

        void makeKnob()
        {
            knob = std::make_unique<FilmstripSlider> (makeNumberedStrip (frameCount), frameCount);
            knob->setRange (0.0, 10.0, 0.001);
            // The reset value 1.0 differs from the starting 5.0, so a reset is visible in the
            // value.
            knob->setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
            // A sweep of the full range takes 1000 pixels, so the 100-pixel drags in these tests
            // stay far from the maximum.
            knob->setMouseDragSensitivity (1000);
            knob->setValue (5.0, juce::dontSendNotification);
            // Replaces the size taken from the strip. The knob now spans y 150 to 190 with its
            // centre at (180, 170), which the drags and the bubble's position are measured from.
            knob->setBounds (150, 150, 60, 40);
            knob->textFromValue = [] (double v) { return juce::String (v, 2) + " dB"; };
            window.addAndMakeVisible (*knob);
        }

        // Runs before the members are destroyed, so the pointer leaves while the window, and any
        // knob in it, still exists.
        ~KnobInWindow()
        {
            moveAway (window);
        }

        // In window coordinates, as the knob is a direct child. Must not be called between
        // knob.reset() and makeKnob, because it dereferences the knob.
        juce::Point<int> centre() const { return knob->getBounds().getCentre(); }

        // Declared before the knob so that it is destroyed after it: the knob leaves its parent
        // while the parent is alive.
        TestWindow window { { 100, 100, 400, 400 }, juce::Colours::black };
        std::unique_ptr<FilmstripSlider> knob;
    };
}

TEST (ValueBubble, IsShownWhileDraggingAndRemovedAfterTheRelease)
{
    KnobInWindow fixture;
    auto& window = fixture.window;
    // Counting all children also catches leftovers that are not a ValuePopup, which findBubble
    // would miss.
    const auto childrenBefore = window.getNumChildComponents();

    settlePointer (window, fixture.centre());
    moveMouse (window, fixture.centre());
    press (window, fixture.centre());

    auto* bubble = findBubble (window);
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    // The highest child index is the front of the window, so the knob cannot cover the bubble.
    EXPECT_EQ (window.getIndexOfChildComponent (bubble), window.getNumChildComponents() - 1);

    // Content 80 x 30 with a 15-pixel margin around it for the frame and the
    // arrow, whose tip touches the knob's edge: above it or below it.
    EXPECT_EQ (bubble->getBounds().getWidth(), 80 + 2 * 15);
    EXPECT_EQ (bubble->getBounds().getHeight(), 30 + 2 * 15);
    const auto content = bubble->getBounds().reduced (15);
    // With the knob at y 150 to 190, the content must start at 200 or lower down, or end at 140 or
    // higher up.
    EXPECT_TRUE (content.getY() >= fixture.knob->getBottom() + 10 || content.getBottom() <= fixture.knob->getY() - 10)
        << content.toString();
    EXPECT_EQ (bubble->getX() + bubble->getWidth() / 2, fixture.knob->getBounds().getCentreX());

    // It reads the knob's own text for its value, and follows the drag.
    dragTo (window, fixture.centre() - juce::Point<int> (0, 100));
    EXPECT_GT (fixture.knob->getValue(), 5.0);
    EXPECT_EQ (fixture.knob->getTextFromValue (fixture.knob->getValue()),
               juce::String (fixture.knob->getValue(), 2) + " dB");

    pump (200);
    const auto shot = bubble->createComponentSnapshot (bubble->getLocalBounds(), true);
    int whitePixels = 0;

    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (shot.getPixelAt (x, y).getBrightness() > 0.9f)
                ++whitePixels;

    EXPECT_GT (whitePixels, 50) << "white text and outline on the black bubble";

    release (window, fixture.centre() - juce::Point<int> (0, 100));
    pump (400);

    EXPECT_EQ (findBubble (window), nullptr);
    EXPECT_EQ (window.getNumChildComponents(), childrenBefore) << "no fade-out stand-in is left behind";
}

TEST (ValueBubble, AKnobDestroyedBeforeTheDelayedRemovalIsLeftAlone)
{
    KnobInWindow fixture;
    auto& window = fixture.window;

    press (window, fixture.centre());
    dragTo (window, fixture.centre() - juce::Point<int> (0, 30));
    release (window, fixture.centre() - juce::Point<int> (0, 30));
    // The release does not remove the bubble at once; the rest of the test relies on that removal
    // still being pending.
    ASSERT_NE (findBubble (window), nullptr);

    pump (50);
    fixture.knob.reset();
    // Destroying the knob takes its bubble away immediately, without waiting for the delay.
    EXPECT_EQ (findBubble (window), nullptr);

    // A knob made at once in its place (often at the same address) and pressed
    // keeps its bubble when the old knob's removal comes due.
    fixture.makeKnob();
    settlePointer (window, fixture.centre());
    press (window, fixture.centre());
    pump (400);

    auto* bubble = findBubble (window);
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());

    release (window, fixture.centre());
    pump (400);
    EXPECT_EQ (window.getNumChildComponents(), 1) << "only the knob is left";
}

TEST (ValueBubble, APressSoonAfterAReleaseKeepsItsBubble)
{
    KnobInWindow fixture;
    auto& window = fixture.window;

    settlePointer (window, fixture.centre());
    press (window, fixture.centre());
    release (window, fixture.centre());
    // Short enough that the first release's removal is still to come. It falls due during the next
    // wait, with the button held down again, and must not take the new bubble.
    pump (60);

    press (window, fixture.centre());
    pump (300);

    auto* bubble = findBubble (window);
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());

    release (window, fixture.centre());
    pump (400);
    EXPECT_EQ (findBubble (window), nullptr);
}

TEST (ValueBubble, ResetClicksSetTheResetValueLaterAndShowNoBubble)
{
    for (const auto* how : { "alt-click", "double click" })
    {
        SCOPED_TRACE (how);
        // Built anew for each way of resetting, so both start from 5.0 with no bubble.
        KnobInWindow fixture;
        auto& window = fixture.window;

        int changes = 0;
        fixture.knob->onValueChange = [&] { ++changes; };

        if (juce::String (how) == "alt-click")
            press (window, fixture.centre(), juce::ModifierKeys (juce::ModifierKeys::altModifier));
        else
            doubleClickPress (window, fixture.centre());

        // The value is already reset while the press is held; the callback count stays 0 until
        // messages have been processed.
        EXPECT_DOUBLE_EQ (fixture.knob->getValue(), 1.0);
        EXPECT_EQ (changes, 0) << "the change is announced asynchronously";

        // The first click of a double click is an ordinary press: its bubble is already fading out.
        auto* bubble = findBubble (window);
        EXPECT_TRUE (bubble == nullptr || ! bubble->isVisible());

        release (window, fixture.centre());
        pump (300);

        // Exactly one announcement, so the first press of a double click must not add one of its
        // own.
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (findBubble (window), nullptr);
        EXPECT_DOUBLE_EQ (fixture.knob->getValue(), 1.0);
    }
}

TEST (ValueBubble, StaysHiddenWhenSwitchedOffWhileTheKnobStillDrags)
{
    KnobInWindow fixture;
    auto& window = fixture.window;
    fixture.knob->valuePopupEnabled = false;

    press (window, fixture.centre());
    dragTo (window, fixture.centre() - juce::Point<int> (0, 100));

    EXPECT_GT (fixture.knob->getValue(), 5.0);
    EXPECT_EQ (findBubble (window), nullptr);

    release (window, fixture.centre() - juce::Point<int> (0, 100));
    pump (300);
    EXPECT_EQ (findBubble (window), nullptr);
}

TEST (FilmstripKnobs, ReportHoverThroughTheirCallbacks)
{
    KnobInWindow fixture;
    auto& window = fixture.window;
    // Destroyed before the fixture, whose destructor moves the pointer. The pointer has to be off
    // the knob by the end of the test, or the exit callback would write to a dead array.
    juce::StringArray events;
    fixture.knob->onMouseEnter = [&] { events.add ("enter"); };
    fixture.knob->onMouseExit = [&] { events.add ("exit"); };

    moveMouse (window, fixture.centre());
    moveMouse (window, { 10, 10 });

    EXPECT_EQ (events.joinIntoString (","), "enter,exit");
}

TEST (FilmstripKnobs, TakePressesOnlyInsideTheirHitAreaWhateverTheirTransform)
{
    TestWindow window ({ 100, 100, 300, 200 });
    FilmstripSlider2 knob (makeNumberedStrip (frameCount), frameCount);
    knob.setBounds (40, 20, 100, 60);
    window.addAndMakeVisible (knob);

    struct Case
    {
        const char* name;
        juce::Point<int> local;
        bool inside;
    };

    // An empty hit area means the whole rectangle, so even the corner takes the press.
    const std::vector<Case> wholeRectangle { { "middle", { 50, 30 }, true }, { "corner", { 1, 1 }, true } };
    // The knob is 100 x 60 with its middle at (50, 30) and the radius is 25: x = 73 is 23 away and
    // inside, x = 76 is 26 away and outside.
    const std::vector<Case> circle {
        { "middle", { 50, 30 }, true },
        { "just inside the edge", { 73, 30 }, true },
        { "just outside the edge", { 76, 30 }, false },
        { "top left corner", { 1, 1 }, false },
        { "bottom right corner", { 98, 58 }, false },
    };

    juce::Path ring;
    // Centred on the origin, because the hit area is given relative to the knob's middle, not its
    // top left corner.
    ring.addEllipse (-25.0f, -25.0f, 50.0f, 50.0f);

    // The second transform acts on the position as well as the size: local (50, 30) is (90, 50) in
    // the window untransformed, and becomes (0.4 * 90 + 30, 0.4 * 50 + 12) = (66, 32).
    for (auto transform : { juce::AffineTransform(), juce::AffineTransform::scale (0.4f).translated (30.0f, 12.0f) })
    {
        knob.setTransform (transform);

        for (bool withArea : { false, true })
        {
            // Setting an empty path also clears the ring left over from the previous transform's
            // round.
            knob.setHitArea (withArea ? ring : juce::Path());

            for (const auto& c : withArea ? circle : wholeRectangle)
            {
                SCOPED_TRACE (c.name);
                // Where the window's peer would deliver a press at that point of the knob.
                const auto inWindow = window.getLocalPoint (&knob, c.local.toFloat());
                EXPECT_EQ (window.getComponentAt (inWindow) == &knob, c.inside);
            }
        }
    }
}

TEST (TubeGlowAnimation, RepaintsItselfWhileOnScreenWithoutBeingFed)
{
    // Counts paints and passes them on, so the tube behaves as usual while it is observed.
    struct CountingTube : public TubeGlowAnimation
    {
        using TubeGlowAnimation::TubeGlowAnimation;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            TubeGlowAnimation::paint (g);
        }

        int paints = 0;
    };

    TestWindow window ({ 100, 100, 100, 100 }, juce::Colours::black);
    CountingTube tube (makeNumberedStrip (frameCount));
    tube.setBounds (0, 0, 12, 8);
    window.addAndMakeVisible (tube);

    // Lets the first paints after the tube appears go by, so that they are not counted as its own
    // repeats.
    pump (100);
    const auto before = tube.paints;
    pump (1000);

    // About 30 a second; a loose bound, since a loaded machine may drop frames.
    EXPECT_GE (tube.paints - before, 5);
    // The level was left untouched throughout, so the repaints cannot have come from a change in
    // it.
    EXPECT_EQ (tube.glowLevel, 0.0f);
}
