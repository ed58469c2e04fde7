/*
 * Paints two layers the size of the panel: the faceplate with its recesses, scales and lettering,
 * and a translucent overlay of shade and sheen. drawBackground works from the bottom up on one
 * image: pixel grain first, then the vector details, and last punchWindows, which cuts the two
 * strip windows out so that what lies underneath shows through. Tick positions come from
 * KnobArt::angleFor and FaderArt::segmentCentreX, so the printed scales follow the geometry of the
 * moving parts.
 */
#include "tools/artgen/PanelArt.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"
#include "tools/artgen/FaderArt.h"
#include "tools/artgen/KnobArt.h"
#include "tools/artgen/PanelLayout.h"

#include <cmath>
#include <vector>

namespace
{
    using namespace PanelLayout;

    constexpr float screwInset = 46.0f;
    constexpr float grooveLeftX = 1425.0f;
    constexpr float grooveRightX = 2393.0f;

    // Dark anodised aluminium with a fine horizontal grain.
    void drawSurface (juce::Image& image)
    {
        ArtPrimitives::Noise noise (0x2e1a7a0du);
        const int w = image.getWidth(), h = image.getHeight();

        // One offset per row gives each pixel row its own brightness, which reads as fine brushed
        // lines.
        std::vector<float> rowGrain ((size_t) h);

        for (auto& v : rowGrain)
            v = noise.next() - 0.5f;

        // Grain that drifts slowly along each row: long streaks, not speckle.
        constexpr int knots = 48;
        // Each row has 49 random values that bound 48 spans, so the last span still has a
        // right-hand value to blend towards.
        std::vector<float> streaks ((size_t) (knots + 1) * (size_t) h);

        for (auto& v : streaks)
            v = noise.next() - 0.5f;

        const auto top = ArtPalette::panelTop, bottom = ArtPalette::panelBottom;
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < h; ++y)
        {
            const float t = (float) y / (float) (h - 1);
            // Only the red channel of the two palette colours is read, and the result goes into
            // all three channels, so the plate is a neutral grey.
            const float base = (float) top.getRed() + ((float) bottom.getRed() - (float) top.getRed()) * t;
            const float* knot = streaks.data() + (size_t) y * (size_t) (knots + 1);

            for (int x = 0; x < w; ++x)
            {
                const float u = (float) x / (float) w * (float) knots;
                // u runs from 0 to just under 48, and the limit keeps knot[k + 1] inside the row
                // should rounding reach 48. At u = 12.25 the streak is three quarters of value 12
                // and one quarter of value 13.
                const int k = juce::jmin (knots - 1, (int) u);
                const float f = u - (float) k;
                const float streak = knot[k] + (knot[k + 1] - knot[k]) * f;

                // A broad pool of light above the tube.
                const float dx = ((float) x - 1909.0f) / 1900.0f;
                const float dy = (float) y / 1310.0f;
                // Adds 5 levels at x = 1909 on the top row, about 1 level at y = 1310 below it and
                // about 0.6 at 1900 pixels to the side.
                const float pool = 5.0f * std::exp (-(dx * dx * 2.2f + dy * dy * 1.6f));

                const float level = base + pool + 1.4f * rowGrain[(size_t) y] + 2.2f * streak;
                const auto v = (juce::uint8) juce::jlimit (0, 255, (int) std::floor (level + 0.5f));
                *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = juce::PixelARGB (255, v, v, v);
            }
        }
    }

    void drawGroove (juce::Graphics& g, float x, float top, float bottom)
    {
        g.setColour (juce::Colour (0xff111111));
        g.fillRect (juce::Rectangle<float> (x - 1.5f, top, 3.0f, bottom - top));
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.fillRect (juce::Rectangle<float> (x + 1.5f, top, 2.0f, bottom - top));
    }

    void drawFaceplateEdges (juce::Graphics& g)
    {
        const float w = (float) panelWidth, h = (float) panelHeight;
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRect (0.0f, 0.0f, w, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (0.0f, h - 3.0f, w, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, 0.0f, 2.0f, h);
        g.fillRect (w - 2.0f, 0.0f, 2.0f, h);

        // Counts the screws, so that each gets a different last argument: 0.35, 1.25, 2.15 and
        // 3.05.
        int slot = 0;

        for (auto p : { juce::Point<float> (screwInset, screwInset), juce::Point<float> (w - screwInset, screwInset),
                        juce::Point<float> (screwInset, h - screwInset), juce::Point<float> (w - screwInset, h - screwInset) })
            ArtPrimitives::drawScrew (g, p, 17.0f, 0.35f + 0.9f * (float) slot++);
    }

    // A sunken well around a shape: dark floor, shadowed top lip, lit lower lip.
    void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, int shadowRadius)
    {
        juce::Path well;
        well.addRoundedRectangle (area, corner);

        // Painted before the floor, which then hides all but its edge. Growing by 1.5 and moving
        // down by 1.5 cancel at the top and leave 3 pixels showing below.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRoundedRectangle (area.expanded (1.5f).translated (0.0f, 1.5f), corner + 1.5f);
        g.setColour (ArtPalette::recess);
        g.fillPath (well);
        ArtPrimitives::drawInnerShadow (g, well, shadowRadius, juce::Colours::black.withAlpha (0.95f), { 0.0f, 4.0f });
    }

    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        // Angle 0 is straight up and pi / 2 is to the right, as in KnobArt, so results of angleFor
        // can be passed in.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    struct Scale
    {
        juce::Rectangle<int> control;
        KnobRadii radii;
        // There is one tick more than there are steps, and steps must not be 0. It has to be a
        // multiple of majorEvery for the scale to end on a numeral.
        int steps;         // tick intervals
        int majorEvery;    // a long tick and a numeral every n steps
        float firstValue;  // numeral at the start
        float valueStep;   // per step
        bool signedNumerals;
    };

    void drawKnobScale (juce::Graphics& g, const Scale& s)
    {
        const auto c = centreOnPanel (s.control);
        const float numeralHeight = s.radii.body > 150.0f ? 36.0f : 30.0f;
        const auto numeralFont = ArtFonts::bold (numeralHeight);

        for (int i = 0; i <= s.steps; ++i)
        {
            const float angle = KnobArt::angleFor ((float) i / (float) s.steps);
            const bool major = i % s.majorEvery == 0;
            // Short ticks start 45 percent of the way out, and both kinds end on the same circle.
            const float inner = major ? s.radii.scaleInner : s.radii.scaleInner + (s.radii.scaleOuter - s.radii.scaleInner) * 0.45f;
            const auto a = onCircle (c, inner, angle), b = onCircle (c, s.radii.scaleOuter, angle);

            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawLine ({ a.translated (0.0f, 1.5f), b.translated (0.0f, 1.5f) }, major ? 5.0f : 3.0f);
            g.setColour (major ? ArtPalette::tickMajor : ArtPalette::tick);
            g.drawLine ({ a, b }, major ? 5.0f : 3.0f);

            if (! major)
                continue;

            // Drive and tone count 0 + 0.5 * i and label the even ticks, giving 0 to 10; the trims
            // count -10 + i and label every fifth, giving -10, -5, 0, +5 and +10. Labelled values
            // have to be whole, since the text is rounded.
            const float value = s.firstValue + s.valueStep * (float) i;
            juce::String text = juce::String (juce::roundToInt (value));

            if (s.signedNumerals && value > 0.0f)
                text = "+" + text;

            // Numerals sit on a circle, upright; the wider ones move out a little.
            const float width = ArtPrimitives::textPath (text, numeralFont).getBounds().getWidth();
            // The push is greatest at 3 and 9 o'clock, where the text lies along the radius: a
            // numeral 60 wide moves out by 21 there and by 0 at 12 o'clock.
            const float extra = std::abs (std::sin (angle)) * width * 0.35f;
            ArtPrimitives::drawLegend (g, text, numeralFont, onCircle (c, s.radii.numerals + extra, angle),
                                       ArtPalette::legendDim, 0.0f, 0.5f);
        }
    }

    void drawLabel (juce::Graphics& g, const juce::String& text, float centreX, float centreY, float height)
    {
        auto font = ArtFonts::bold (height);
        font.setHorizontalScale (0.94f);
        ArtPrimitives::drawLegend (g, text, font, { centreX, centreY }, ArtPalette::legend, 0.16f, 0.75f);
    }

    void drawStripWindow (juce::Graphics& g, juce::Rectangle<int> strip)
    {
        const auto window = windowOnPanel (strip);

        // A machined bezel standing proud of the panel around the opening.
        const auto bezel = window.expanded (12.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Each layer's corner grows by as much as its rectangle does, here 12 + 2 = 14, so the
        // outlines stay parallel.
        g.fillRoundedRectangle (bezel.expanded (2.0f).translated (0.0f, 4.0f), windowCorner + 14.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3e3e3e), 0.0f, bezel.getY(),
                                                 juce::Colour (0xff1e1e1e), 0.0f, bezel.getBottom(), false));
        g.fillRoundedRectangle (bezel, windowCorner + 12.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.drawRoundedRectangle (bezel.reduced (0.75f), windowCorner + 12.0f, 1.5f);
        // Reaches 2.5 beyond the opening, so a dark rim is left when punchWindows clears the
        // window itself.
        g.setColour (juce::Colour (0xff080808));
        g.fillRoundedRectangle (window.expanded (2.5f), windowCorner + 2.5f);
    }

    void drawStripScale (juce::Graphics& g, juce::Rectangle<int> strip, bool fromCentre)
    {
        const auto area = onPanel (strip);
        // The scale spans the centres of the first and last segments, not the strip's edges. The
        // strip's width is passed as the frame width, so the two have to be equal for the ticks to
        // meet the segments.
        const float left = area.getX() + FaderArt::segmentCentreX (strip.getWidth(), 0);
        const float right = area.getX() + FaderArt::segmentCentreX (strip.getWidth(), FaderArt::segmentCount - 1);
        const float y = area.getBottom() + 14.0f;
        constexpr int ticks = 10;
        for (int i = 0; i <= ticks; ++i)
        {
            const float x = left + (right - left) * (float) i / (float) ticks;
            const bool major = fromCentre ? (i == 0 || i == ticks / 2 || i == ticks) : (i % 5 == 0);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // Both tick lengths hang from y: 22 tall centred 11 below it, 14 tall centred 7 below
            // it. The dark copy lies 1.5 lower.
            g.fillRect (juce::Rectangle<float> (major ? 5.0f : 3.0f, major ? 22.0f : 14.0f).withCentre ({ x, y + 1.5f + (major ? 11.0f : 7.0f) }));
            g.setColour (major ? ArtPalette::tickMajor : ArtPalette::tick);
            g.fillRect (juce::Rectangle<float> (major ? 5.0f : 3.0f, major ? 22.0f : 14.0f).withCentre ({ x, y + (major ? 11.0f : 7.0f) }));

        }
    }

    void drawGroupCaption (juce::Graphics& g, const juce::String& text, float centreX, float from, float to, float y)
    {
        auto font = ArtFonts::bold (40.0f);
        // Measured with the same 0.2 that drawLegend gets below, otherwise the gap would not fit
        // the text.
        const float width = ArtPrimitives::textPath (text, font, 0.2f).getBounds().getWidth();
        ArtPrimitives::drawLegend (g, text, font, { centreX, y }, juce::Colour (0xffa8a8a8), 0.2f, 0.6f);

        // With from 100, centreX 400, to 700 and a text 148 wide, the gap is 100 and the rules run
        // from 100 to 300 and from 500 to 700. Each side has to be longer than the gap, or a width
        // turns negative.
        const float gap = width * 0.5f + 26.0f;
        g.setColour (juce::Colour (0xff5c5c5c));
        g.fillRect (juce::Rectangle<float> (from, y - 1.5f, centreX - gap - from, 3.0f));
        g.fillRect (juce::Rectangle<float> (centreX + gap, y - 1.5f, to - centreX - gap, 3.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (from, y + 1.5f, centreX - gap - from, 1.5f));
        g.fillRect (juce::Rectangle<float> (centreX + gap, y + 1.5f, to - centreX - gap, 1.5f));
    }

    void drawTubeBay (juce::Graphics& g)
    {
        const auto bay = tubeBayOnPanel();
        constexpr float corner = 34.0f;

        // A bright chamfer around the recess, as if milled into the plate.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a1a), 0.0f, bay.getY() - 14.0f,
                                                 juce::Colour (0xff4a4a4a), 0.0f, bay.getBottom() + 14.0f, false));
        // Filled over the whole area; the recess painted next leaves a 14 pixel border of it.
        g.fillRoundedRectangle (bay.expanded (14.0f), corner + 14.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (bay.expanded (14.0f), corner + 14.0f, 2.0f);

        juce::Path recess;
        recess.addRoundedRectangle (bay, corner);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c0c0c), 0.0f, bay.getY(),
                                                 juce::Colour (0xff141414), 0.0f, bay.getBottom(), false));
        g.fillPath (recess);

        // Perforated back plate: a hex grid of vent holes.
        {
            juce::Graphics::ScopedSaveState state (g);
            // Cuts the holes off at the rounded corners. The clip ends with the block, so the
            // outline drawn last, which straddles the edge, keeps its full width.
            g.reduceClipRegion (recess);
            constexpr float pitch = 26.0f, hole = 7.5f;
            // The factor is half the square root of 3. With odd rows shifted by half a pitch, 13,
            // and rows about 22.5 apart, each hole is 26 from its nearest neighbours.
            const float rowStep = pitch * 0.8660254f;
            int row = 0;

            for (float y = bay.getY() + 18.0f; y < bay.getBottom(); y += rowStep, ++row)
            {
                for (float x = bay.getX() + 14.0f + (row % 2 == 0 ? 0.0f : pitch * 0.5f); x < bay.getRight(); x += pitch)
                {
                    const auto r = juce::Rectangle<float> (hole * 2.0f, hole * 2.0f).withCentre ({ x, y });
                    // The light copy goes first: the hole covers it except for a thin lower edge.
                    g.setColour (juce::Colours::white.withAlpha (0.05f));
                    g.fillEllipse (r.translated (0.0f, 1.5f));
                    g.setColour (juce::Colour (0xff040404));
                    g.fillEllipse (r);
                }
            }

            // Light falls off towards the bay's edges.
            juce::ColourGradient vignette (juce::Colours::transparentBlack, bay.getCentreX(), bay.getCentreY() + 60.0f,
                                           juce::Colours::black.withAlpha (0.75f), bay.getX(), bay.getY(), true);
            g.setGradientFill (vignette);
            g.fillPath (recess);
        }

        ArtPrimitives::drawInnerShadow (g, recess, 26, juce::Colours::black, { 0.0f, 10.0f });
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (bay, corner, 2.5f);
    }

    // Makes the strip windows fully transparent, with an anti-aliased edge.
    void punchWindows (juce::Image& image)
    {
        auto mask = ArtPrimitives::makeMask (image.getWidth(), image.getHeight());

        {
            // The block ends this context before the mask's pixels are read.
            juce::Graphics mg (mask);
            mg.setColour (juce::Colours::white);

            for (auto strip : { spatial, thrust })
                mg.fillRoundedRectangle (windowOnPanel (strip), windowCorner);
        }

        const juce::Image::BitmapData dst (image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < dst.height; ++y)
        {
            for (int x = 0; x < dst.width; ++x)
            {
                const auto cover = *m.getPixelPointer (x, y);

                if (cover == 0)
                    continue;

                auto* p = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
                // Scales colour and alpha together, as premultiplied pixels need. Cover 255 clears
                // the pixel; cover 128 takes an opaque one to alpha 127, about half, which gives
                // the soft edge.
                p->multiplyAlpha (255 - cover);
            }
        }
    }
}

juce::Image PanelArt::drawBackground()
{
    auto image = ArtPrimitives::makeImage (panelWidth, panelHeight);
    // Overwrites every pixel, so it has to come before all other drawing.
    drawSurface (image);

    {
        // This context has to be gone before punchWindows edits the pixels directly.
        juce::Graphics g (image);
        drawFaceplateEdges (g);
        drawGroove (g, grooveLeftX, 70.0f, (float) panelHeight - 70.0f);
        drawGroove (g, grooveRightX, 70.0f, (float) panelHeight - 70.0f);

        drawTubeBay (g);

        drawStripWindow (g, spatial);
        drawStripWindow (g, thrust);
        drawStripScale (g, spatial, true);
        drawStripScale (g, thrust, false);

        drawKnobScale (g, { drive, largeKnob, 20, 2, 0.0f, 0.5f, false });
        drawKnobScale (g, { tone, largeKnob, 20, 2, 0.0f, 0.5f, false });
        drawKnobScale (g, { input, smallKnob, 20, 5, -10.0f, 1.0f, true });
        drawKnobScale (g, { output, smallKnob, 20, 5, -10.0f, 1.0f, true });

        for (auto x : modelCapX)
            drawWell (g, capOnPanel (x).expanded (7.0f), 14.0f, 8);

        for (auto x : toneCapX)
            drawWell (g, capOnPanel (x).expanded (7.0f), 14.0f, 8);

        drawWell (g, onPanel (prePost).reduced (switchInset).expanded (7.0f), 18.0f, 8);

        drawLabel (g, "SPATIAL", centreOnPanel (spatial).x, topLabelY, 76.0f);
        drawLabel (g, "DRIVE", centreOnPanel (drive).x, topLabelY, 76.0f);
        drawLabel (g, "TONE", centreOnPanel (tone).x, topLabelY, 76.0f);
        drawLabel (g, "THRUST", centreOnPanel (thrust).x, topLabelY, 76.0f);
        drawLabel (g, "INPUT", centreOnPanel (input).x, lowerLabelY, 62.0f);
        drawLabel (g, "OUTPUT", centreOnPanel (output).x, lowerLabelY, 62.0f);

        const float captionY = capRowY + capHeight * 0.5f + 70.0f;
        // The rules reach from the outer edge of the first cap to the outer edge of the third,
        // with the text centred on the second.
        drawGroupCaption (g, "MODEL", modelCapX[1], modelCapX[0] - capWidth * 0.5f, modelCapX[2] + capWidth * 0.5f, captionY);
        drawGroupCaption (g, "COLOUR", toneCapX[1], toneCapX[0] - capWidth * 0.5f, toneCapX[2] + capWidth * 0.5f, captionY);

        // Beside the Spatial display, level with the pre/post switch opposite.
        const auto width = windowOnPanel (spatial);
        drawGroupCaption (g, "STEREO WIDTH", width.getCentreX(), width.getX() + 30.0f, width.getRight() - 30.0f,
                          centreOnPanel (prePost).y);

        ArtPrimitives::drawLegend (g, "NEURAL ANALOG SATURATOR", ArtFonts::bold (34.0f), { 1909.0f, captionY },
                                   juce::Colour (0xff808080), 0.28f, 0.6f);
    }

    // Comes last, because anything drawn later could cover the openings again.
    punchWindows (image);
    return image;
}

juce::Image PanelArt::drawOverlay()
{
    auto image = ArtPrimitives::makeImage (panelWidth, panelHeight);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    // Soft shade towards the corners and a faint sheen along the top edge.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentreX(), bounds.getCentreY(),
                                   juce::Colours::black.withAlpha (0.32f), 0.0f, 0.0f, true);
    // Stays fully clear out to 55 percent of the distance from the centre to a corner, then
    // darkens to 0.32 in the corner itself.
    vignette.addColour (0.55, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (bounds);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                             juce::Colours::transparentWhite, 0.0f, 180.0f, false));
    g.fillRect (bounds.withHeight (180.0f));
    return image;
}
