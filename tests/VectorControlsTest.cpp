// The vector knob, the LED meter and the hover listener, read from their pixels
// and driven through the window's own mouse path.

#include "editor/CustomRotaryKnob.h"
#include "editor/HorizontalLEDMeter.h"
#include "editor/TooltipMouseListener.h"

#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace WindowDriver;

namespace
{
    constexpr int knobSize = 200;
    constexpr float pi = juce::MathConstants<float>::pi;

    // The knob's geometry at 200 x 200: outer radius 100, stroke 12, arc radius 94;
    // the pointer runs from radius 88 inwards for 0.35 * 94.
    constexpr float arcRadius = 94.0f;
    // Half way along the pointer: 88 - 16.45 = 71.55. This is well inside the track, whose inner
    // edge is at 88, so only the pointer can colour a pixel here.
    constexpr float pointerMiddleRadius = 88.0f - 0.5f * 0.35f * 94.0f;

    // Angles run clockwise from 12 o'clock, as the slider's rotary angles do, hence sine for x and
    // minus cosine for y. Angle 0 at radius 94 is the point (100, 6), and a quarter turn is (194,
    // 100). The picture must be knobSize wide and high.
    int alphaAt (const juce::Image& picture, float angle, float radius)
    {
        const auto x = 0.5f * knobSize + radius * std::sin (angle);
        const auto y = 0.5f * knobSize - radius * std::cos (angle);
        return picture.getPixelAt ((int) std::floor (x), (int) std::floor (y)).getAlpha();
    }

    // Paints the component at once into an image of its own size, so pixel coordinates are the
    // component's coordinates and no window is needed.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true);
    }

    /** The angles along the arc radius where the value arc, not just the faint
        track, is drawn: the first and the last, or nothing when it is nowhere. */
    std::optional<juce::Range<float>> litSpan (const juce::Image& picture)
    {
        std::optional<juce::Range<float>> span;
        constexpr int steps = 400;

        // 401 samples over 1.6 pi are about 0.0126 rad apart, much finer than the tolerance the
        // callers allow.
        for (int i = 0; i <= steps; ++i)
        {
            const auto angle = CustomRotaryKnob::startAngle
                             + (CustomRotaryKnob::endAngle - CustomRotaryKnob::startAngle) * (float) i / (float) steps;

            // The idle track alone has an alpha near 20 (0.08 * 255) and the idle arc over it
            // about 114, so 60 tells them apart. The union keeps the outermost lit angles only; a
            // gap between them would not show. The threshold suits a knob that is not hovered.
            if (alphaAt (picture, angle, arcRadius) > 60)
                span = span ? span->getUnionWith (angle) : juce::Range<float> (angle, angle);
        }

        return span;
    }

    // A 200 x 200 knob in a real window for tests that need the mouse. Its corner is at (50, 50),
    // so its centre is at (150, 150) in the window.
    struct KnobInWindow
    {
        KnobInWindow()
        {
            knob.setRange (0.0, 100.0, 0.1);
            knob.setBounds (50, 50, knobSize, knobSize);
            window.addAndMakeVisible (knob);
        }

        // Runs before the members are destroyed, so window and knob both still exist while the
        // mouse leaves.
        ~KnobInWindow() { moveAway (window); }

        // Declared before the knob so that it is destroyed after it; the knob is a child of this
        // window.
        TestWindow window { { 100, 100, 400, 400 }, juce::Colours::black };
        CustomRotaryKnob knob;
    };
}

// Pins the travel to 1.2 pi up to 2.8 pi, which is 216 to 504 degrees clockwise from 12 o'clock.
// The middle of that range is 2 pi, so half travel points straight up.
TEST (CustomRotaryKnob, TurnsFromOnePointTwoPiToTwoPointEightPi)
{
    CustomRotaryKnob knob;
    const auto rotary = knob.getRotaryParameters();

    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.7699115f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.796459f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.arcMode, 0);
}

// Mode 0 draws the arc from the start angle to the value and mode 1 from the value to the end
// angle. The pointer stands at the value in both.
TEST (CustomRotaryKnob, ValueArcAndPointerFollowTheArcMode)
{
    const auto start = CustomRotaryKnob::startAngle;
    const auto end = CustomRotaryKnob::endAngle;
    // The rounded caps reach half a stroke beyond the arc's ends: 6 / 94 rad.
    constexpr float tolerance = 0.08f;

    // An empty arc means that no value arc is expected; pointer is the angle of the value.
    struct Case { const char* name; int arcMode; double value; std::optional<juce::Range<float>> arc; float pointer; };
    // The quarter-way case puts the pointer at 1.2 pi + 0.25 * 1.6 pi = 1.6 pi, and the arc covers
    // the rest up to 2.8 pi.
    const Case cases[] = {
        { "from the start, at the minimum: no arc", 0, 0.0, std::nullopt, start },
        { "from the start, at the maximum: the whole track", 0, 100.0, juce::Range<float> (start, end), end },
        { "from the start, half way", 0, 50.0, juce::Range<float> (start, 2.0f * pi), 2.0f * pi },
        { "to the end, at the minimum: the whole track", 1, 0.0, juce::Range<float> (start, end), start },
        { "to the end, at the maximum: no arc", 1, 100.0, std::nullopt, end },
        { "to the end, a quarter way", 1, 25.0, juce::Range<float> (start + 0.25f * (end - start), end),
          start + 0.25f * (end - start) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        CustomRotaryKnob knob;
        knob.setSize (knobSize, knobSize);
        knob.setRange (0.0, 100.0, 0.1);
        knob.arcMode = c.arcMode;
        knob.setValue (c.value, juce::dontSendNotification);

        const auto picture = snapshot (knob);
        const auto span = litSpan (picture);

        if (c.arc)
        {
            // The span is dereferenced next, so a missing arc has to end the test here.
            ASSERT_TRUE (span.has_value());
            EXPECT_NEAR (span->getStart(), c.arc->getStart(), tolerance);
            EXPECT_NEAR (span->getEnd(), c.arc->getEnd(), tolerance);
        }
        else
        {
            // At most the round cap of a zero-length arc, right at the pointer.
            if (span)
            {
                // A cap reaches about 0.064 rad to either side, 0.13 in all, which is under the
                // 0.16 allowed.
                EXPECT_LT (span->getLength(), 2.0f * tolerance);
            }
        }

        // The pointer sits at the value angle, in the idle alpha, and nowhere near it.
        EXPECT_NEAR (alphaAt (picture, c.pointer, pointerMiddleRadius), 102, 2);
        // 0.3 rad at this radius is about 21 units, clear of the pointer's stroke, so the pixel
        // must be fully transparent.
        EXPECT_EQ (alphaAt (picture, c.pointer + 0.3f, pointerMiddleRadius), 0);
        EXPECT_EQ (alphaAt (picture, c.pointer - 0.3f, pointerMiddleRadius), 0);
    }
}

TEST (CustomRotaryKnob, PointerFollowsTheSlidersSkewedMapping)
{
    CustomRotaryKnob knob;
    knob.setSize (knobSize, knobSize);
    knob.setRange (20.0, 500.0, 1.0);
    // Must follow setRange, because the skew is worked out from the limits. It puts 100 at half
    // travel; a linear mapping would put it at 80 / 480, a sixth of the way, and the pointer near
    // 1.47 pi.
    knob.setSkewFactorFromMidPoint (100.0);
    knob.setValue (100.0, juce::dontSendNotification);

    const auto picture = snapshot (knob);
    EXPECT_NEAR (alphaAt (picture, 2.0f * pi, pointerMiddleRadius), 102, 2) << "the mid point is at 12 o'clock";
}

// Compares two pictures: one of a knob at its double-click value and one of a knob with the same
// settings that holds NaN.
TEST (CustomRotaryKnob, AValueThatIsNotANumberIsDrawnAtTheResetValue)
{
    auto knobAt = [] (double value)
    {
        // A slider can be neither copied nor moved, so the helper hands it back through a pointer.
        auto knob = std::make_unique<CustomRotaryKnob>();
        knob->setSize (knobSize, knobSize);
        knob->setRange (0.0, 100.0, 0.1);
        knob->setDoubleClickReturnValue (true, 25.0);
        knob->setValue (value, juce::dontSendNotification);
        return knob;
    };

    // Only painted: a slider holding NaN would keep the message loop busy if it ran.
    const auto atReset = snapshot (*knobAt (25.0));
    const auto knob = knobAt (std::numeric_limits<double>::quiet_NaN());
    // Makes sure the slider really holds NaN; had it replaced the value itself, the pictures could
    // match without the painting having to deal with it.
    ASSERT_TRUE (std::isnan (knob->getValue()));
    const auto notANumber = snapshot (*knob);

    for (int y = 0; y < knobSize; ++y)
        for (int x = 0; x < knobSize; ++x)
            ASSERT_EQ (notANumber.getPixelAt (x, y), atReset.getPixelAt (x, y)) << x << ", " << y;
}

TEST (CustomRotaryKnob, TakesPressesOnlyInsideTheCircleItDraws)
{
    // As the editor's knobs are: twice as wide as high, the circle in the middle.
    TestWindow window ({ 100, 100, 500, 300 }, juce::Colours::black);
    CustomRotaryKnob knob;
    // The circle's centre is at (204, 102) and its radius is half the height, 102.
    knob.setBounds (20, 20, 408, 204);
    window.addAndMakeVisible (knob);

    // Points either side of the edge: x = 304 is 100 from the centre and inside, 307 is 103 away
    // and outside. (290, 20) lies within the circle's bounding square but about 119 from the
    // centre, so a test against the square alone would fail.
    const std::pair<juce::Point<int>, bool> points[] {
        { { 204, 102 }, true }, { { 304, 102 }, true }, { { 307, 102 }, false }, { { 104, 102 }, true },
        { { 100, 102 }, false }, { { 204, 1 }, true }, { { 204, 202 }, true }, { { 290, 20 }, false },
        { { 1, 1 }, false }, { { 406, 202 }, false },
    };

    // The second transform shrinks and shifts the knob, to show that the hit area follows what is
    // drawn.
    for (auto transform : { juce::AffineTransform(), juce::AffineTransform::scale (0.25f).translated (7.0f, 3.0f) })
    {
        knob.setTransform (transform);

        for (auto [local, inside] : points)
        {
            SCOPED_TRACE (local.toString());
            // The point goes through the knob's transform into window coordinates and the window
            // then looks up what lies there. Fractions are kept because at quarter scale x = 304
            // and x = 307 are only 0.75 apart in the window.
            EXPECT_EQ (window.getComponentAt (window.getLocalPoint (&knob, local.toFloat())) == &knob, inside);
        }
    }
}

// Follows the knob through idle, hover, a drag that leaves its bounds and the release outside,
// reading the alpha of track, arc and pointer where each can be told apart.
TEST (CustomRotaryKnob, BrightensWhileHoveredOrDragged)
{
    KnobInWindow fixture;
    auto& window = fixture.window;
    auto& knob = fixture.knob;
    knob.setValue (50.0, juce::dontSendNotification);

    // At half travel the arc ends at 12 o'clock: the left half is arc over track, the right half is track.
    const auto arcAngle = 1.6f * pi;
    const auto trackAngle = 2.4f * pi;
    const auto pointerAngle = 2.0f * pi;

    struct Alphas { int track, arcOverTrack, pointer; };
    // Takes all three alphas from one picture, so they belong to the same state.
    auto read = [&]
    {
        const auto picture = snapshot (knob);
        return Alphas { alphaAt (picture, trackAngle, arcRadius), alphaAt (picture, arcAngle, arcRadius),
                        alphaAt (picture, pointerAngle, pointerMiddleRadius) };
    };

    auto expectAlphas = [&] (float track, float arc, const char* state)
    {
        SCOPED_TRACE (state);
        const auto a = read();
        EXPECT_NEAR (a.track, 255.0f * track, 1.5f);
        // The arc is painted over the track, so their transparencies multiply. Idle: 1 - 0.92 *
        // 0.6 = 0.448, an alpha of about 114. Hovered, the arc is opaque and the result is 255.
        EXPECT_NEAR (a.arcOverTrack, 255.0f * (1.0f - (1.0f - track) * (1.0f - arc)), 1.5f);
        EXPECT_NEAR (a.pointer, 255.0f * arc, 1.5f);
    };

    expectAlphas (0.08f, 0.4f, "idle");

    const juce::Point<int> centre (150, 150);
    moveMouse (window, centre);
    EXPECT_TRUE (knob.isHoveredNow());
    expectAlphas (0.15f, 1.0f, "hovered");

    press (window, centre);
    EXPECT_TRUE (knob.isDraggedNow());
    // Both points lie outside the knob, which covers 50 to 250 in the window. From here on the
    // brightness has to come from the drag, not from the mouse being over the knob.
    dragTo (window, { 380, 390 });
    dragTo (window, { 390, 395 });
    EXPECT_FALSE (knob.getLocalBounds().contains (knob.getMouseXYRelative()));
    // Put the value back at half travel, so the same points can be read.
    knob.setValue (50.0, juce::dontSendNotification);
    expectAlphas (0.15f, 1.0f, "dragged out of the knob");

    // Released outside the knob, so neither reason to stay bright remains.
    release (window, { 390, 395 });
    EXPECT_FALSE (knob.isDraggedNow());
    EXPECT_FALSE (knob.isHoveredNow());
    // The drag moved the value; the arc now ends elsewhere, so read the pointer only.
    const auto picture = snapshot (knob);
    // Uses the slider's own mapping to find where the pointer stands now, whatever value the drag
    // left.
    const auto p = (float) knob.valueToProportionOfLength (knob.getValue());
    const auto angle = CustomRotaryKnob::startAngle + p * (CustomRotaryKnob::endAngle - CustomRotaryKnob::startAngle);
    EXPECT_NEAR (alphaAt (picture, angle, pointerMiddleRadius), 102, 2) << "idle again after the release";
}

//==============================================================================

TEST (HorizontalLEDMeter, HoldsANewPeakForSixtyCallsThenLetsItFall)
{
    HorizontalLEDMeter meter;
    EXPECT_EQ (meter.getPeakText(), "-60.0");

    // 20 * log10 (0.5) is -6.02, shown with one decimal as "-6.0".
    meter.setLevel (0.5f);
    EXPECT_EQ (meter.getPeakText(), "-6.0");

    // The call that set the peak is not counted: sixty further quieter calls leave it alone, and
    // the sixty-first is the first to lower it.
    for (int call = 1; call <= 60; ++call)
    {
        meter.setLevel (0.1f);
        ASSERT_EQ (meter.getPeakText(), "-6.0") << "call " << call;
        ASSERT_FLOAT_EQ (meter.getPeakLevel(), 0.5f) << "call " << call;
    }

    // Only the peak is held; the level itself follows every call.
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.1f);

    auto previousDecibels = 20.0 * std::log10 (0.5);

    for (int call = 1; call <= 20; ++call)
    {
        meter.setLevel (0.0f);
        const auto decibels = 20.0 * std::log10 ((double) meter.getPeakLevel());
        // Each call multiplies the peak by 0.95, a fall of about 0.446 dB. It falls at that rate
        // although the level is 0, rather than dropping straight to it.
        ASSERT_NEAR (decibels - previousDecibels, 20.0 * std::log10 (0.95), 1.0e-5) << "call " << call;
        ASSERT_EQ (meter.getPeakText(), juce::String (decibels, 1));
        previousDecibels = decibels;
    }

    // A new peak above the falling one is taken at once and held again.
    meter.setLevel (0.9f);
    // The quieter call after this must leave 0.9 as it is; without a new hold the peak would
    // already be 0.855.
    EXPECT_FLOAT_EQ (meter.getPeakLevel(), 0.9f);
    meter.setLevel (0.2f);
    EXPECT_FLOAT_EQ (meter.getPeakLevel(), 0.9f);
}

TEST (HorizontalLEDMeter, ReadsSixtyBelowForSilenceButLowerJustAboveIt)
{
    struct Case { float peak; const char* text; };
    // The change comes at 0.0001, which would be -80 dB but already reads as silence. Just above
    // it 0.00011 gives its true -79.2, so the text is not clamped at -60. A negative level reads
    // as silence too.
    const Case cases[] = {
        { 1.0f, "0.0" },
        { 0.001f, "-60.0" },
        { 0.0005f, "-66.0" },
        { 0.00011f, "-79.2" },
        { 0.0001f, "-60.0" },
        { 0.00005f, "-60.0" },
        { 0.0f, "-60.0" },
        { -1.0f, "-60.0" },
    };

    for (const auto& c : cases)
    {
        // A new meter for each row, since a held peak from a louder row would hide the quieter
        // one.
        HorizontalLEDMeter meter;
        meter.setLevel (c.peak);
        EXPECT_EQ (meter.getPeakText(), c.text) << "peak " << c.peak;
    }
}

TEST (HorizontalLEDMeter, DrawsTheBarInItsLeftPartAndLetsClicksThrough)
{
    HorizontalLEDMeter meter;
    // A bar of 262 and 200 units beside it for the read-out.
    meter.setSize (462, 40);
    // Both start as true, so a false below must have come from the meter.
    bool clicks = true, childClicks = true;
    meter.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    const juce::Colour background (0xff2a2a2a);

    auto picture = snapshot (meter);
    EXPECT_EQ (picture.getPixelAt (130, 20), background) << "silence: no bar";
    EXPECT_EQ (picture.getPixelAt (265, 20).getAlpha(), 0) << "the bar is 262 wide";

    meter.setLevel (1.0f);
    picture = snapshot (meter);

    // A full bar from white at the left to grey at the bar's end, inset 2 units.
    EXPECT_EQ (picture.getPixelAt (1, 20), background);
    EXPECT_GT (picture.getPixelAt (3, 20).getRed(), 0xf8);
    // With the inset the bar runs from 2 to 260, so this pixel is almost at its grey end.
    EXPECT_NEAR (picture.getPixelAt (258, 20).getRed(), 0x80, 4);
    EXPECT_EQ (picture.getPixelAt (130, 1), background);
    EXPECT_EQ (picture.getPixelAt (130, 38), background);

    meter.setLevel (0.5f);
    picture = snapshot (meter);
    // Half of the 258 usable units ends near 131. The colour is already the end grey there, so the
    // gradient spans the lit part; stretched over the whole bar it would be about 0xc0 at this
    // point.
    EXPECT_NEAR (picture.getPixelAt (128, 20).getRed(), 0x80, 6) << "half the bar";
    EXPECT_EQ (picture.getPixelAt (134, 20), background);

    // The read-out starts 10 units after the bar, dimmed white.
    int textPixels = 0, brightest = 0;

    for (int y = 0; y < 40; ++y)
        for (int x = 262; x < 462; ++x)
        {
            const auto c = picture.getPixelAt (x, y);

            if (c.getAlpha() > 0)
            {
                // The text starts at 262 + 10 = 272; one pixel less leaves room for the soft edge
                // of a glyph.
                EXPECT_GE (x, 271);
                ++textPixels;
                // Pixels at a glyph's edge are only partly covered, so the highest alpha is the
                // one that shows the text colour's own.
                brightest = juce::jmax (brightest, (int) c.getAlpha());
            }
        }

    EXPECT_GT (textPixels, 100);
    EXPECT_NEAR (brightest, 102, 2) << "white at alpha 0.4";
}

TEST (HorizontalLEDMeter, ANarrowMeterHasNoBarAndStillDraws)
{
    HorizontalLEDMeter meter;
    // Narrower than the 200 units that lie beside the bar at full size, which leaves no width for
    // a bar.
    meter.setSize (150, 40);
    meter.setLevel (1.0f);
    const auto picture = snapshot (meter);
    EXPECT_EQ (picture.getPixelAt (2, 20).getAlpha(), 0);

    meter.setSize (0, 0);
    meter.setLevel (0.5f);
    juce::Image tiny (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (tiny);
    // An empty component has no area to take a snapshot of, so paint is called directly on a small
    // image. Getting through the call is all that is checked.
    meter.paint (g);
}

//==============================================================================

namespace
{
    /** Stands in for the editor: it records what the status line is asked to show. */
    struct StatusLine
    {
        // Adds to the list instead of replacing the last text, so cleared texts and repeats can be
        // counted.
        void setStatusText (const juce::String& text) { shown.add (text); }
        juce::StringArray shown;
    };
}

TEST (TooltipMouseListener, MovingBetweenTargetsEndsOnTheSecondText)
{
    TestWindow window ({ 100, 100, 300, 100 }, juce::Colours::black);
    StatusLine status;

    juce::Component first, second;
    first.setBounds (10, 10, 100, 80);
    second.setBounds (150, 10, 100, 80);
    window.addAndMakeVisible (first);
    window.addAndMakeVisible (second);

    // The two listeners are built in the two ways on offer, from an object with setStatusText and
    // from a callable, and must behave alike.
    TooltipMouseListener firstHelp (status, "MIX: Dry/wet blend");
    TooltipMouseListener secondHelp ([&status] (const juce::String& t) { status.setStatusText (t); },
                                     "HPF: High-pass filter");
    first.addMouseListener (&firstHelp, false);
    second.addMouseListener (&secondHelp, false);

    moveMouse (window, { 50, 50 });
    // A second move within the same target must not report its text again.
    moveMouse (window, { 60, 50 });
    moveMouse (window, { 200, 50 });

    // The empty text comes from leaving the first target. It has to arrive before the second text,
    // or it would wipe that out.
    EXPECT_EQ (status.shown, juce::StringArray ({ "MIX: Dry/wet blend", "", "HPF: High-pass filter" }));

    // Clicks are the target's own business.
    click (window, { 200, 50 });
    EXPECT_EQ (status.shown.size(), 3);

    moveAway (window);
    EXPECT_EQ (status.shown[3], "");

    // The listeners are declared after the components and so are destroyed first; they are taken
    // off before that, as a component keeps only a pointer to them.
    first.removeMouseListener (&firstHelp);
    second.removeMouseListener (&secondHelp);
}

TEST (TooltipMouseListener, AnEmptyReporterDoesNothing)
{
    TestWindow window ({ 100, 100, 100, 100 }, juce::Colours::black);
    juce::Component target;
    target.setBounds (0, 0, 100, 100);
    window.addAndMakeVisible (target);

    // The setter is default-constructed and has nothing to call. Entering and leaving would each
    // report a text, so both moves below have to cope with that.
    TooltipMouseListener help (TooltipMouseListener::StatusTextSetter(), "text");
    target.addMouseListener (&help, false);
    moveMouse (window, { 50, 50 });
    moveAway (window);
    target.removeMouseListener (&help);
}
