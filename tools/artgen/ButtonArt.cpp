/*
 * Paints latching buttons as images with two frames stacked vertically, one per state. The image
 * functions move the origin to a frame, clip to it and paint the parts from back to front:
 * bevelled face, warm tint when lit, LED, then legend. The mode button hands this to the cap
 * painter, which can also be called on its own, while the two-segment switch repeats the sequence
 * for its halves.
 */
#include "tools/artgen/ButtonArt.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"
#include "tools/artgen/PanelLayout.h"

namespace
{
    const juce::Colour legendOff { 0xffa6a6a6 };
    const juce::Colour legendOn { 0xfffff1e4 };

    // Paints a dark surround, then the bar in its off or lit form. glowArea bounds the light of a
    // lit bar, so callers pass the face that may catch it.
    void drawLed (juce::Graphics& g, juce::Rectangle<float> led, bool on, juce::Rectangle<int> glowArea)
    {
        g.setColour (juce::Colour (0xff0c0c0c));
        // The corner radius grows by the same 2 pixels as the rectangle, keeping the surround
        // evenly wide around the ends.
        g.fillRoundedRectangle (led.expanded (2.0f), led.getHeight() * 0.5f + 2.0f);

        if (! on)
        {
            g.setColour (juce::Colour (0xff3a2418));
            g.fillRoundedRectangle (led, led.getHeight() * 0.5f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRoundedRectangle (led.withHeight (led.getHeight() * 0.45f), led.getHeight() * 0.25f);
            return;
        }

        juce::Path shape;
        shape.addRoundedRectangle (led, led.getHeight() * 0.5f);
        // The blur follows the bar's height: 7 pixels give a radius of 11, and 8 give 13. It goes
        // down before the bar so the bar's edge stays sharp.
        ArtPrimitives::drawGlow (g, shape, glowArea, juce::roundToInt (led.getHeight() * 1.6f),
                                 ArtPalette::accent.withAlpha (0.9f));
        g.setColour (ArtPalette::accent);
        g.fillPath (shape);
        g.setColour (ArtPalette::accentHot);
        g.fillRoundedRectangle (led.reduced (led.getWidth() * 0.12f, led.getHeight() * 0.28f), led.getHeight() * 0.2f);
    }

    void drawLegendLines (juce::Graphics& g, const juce::StringArray& legend, float height,
                          juce::Point<float> centre, juce::Colour colour)
    {
        auto font = ArtFonts::bold (height);
        // A lone character keeps its full width; longer names and stacked lines are narrowed to
        // 86%.
        font.setHorizontalScale (legend.size() > 1 || legend[0].length() > 1 ? 0.86f : 1.0f);
        const float lineGap = height * 1.05f;
        // Starts half the block's span above the centre, so the lines balance around it. Two lines
        // at height 20 are 21 apart and sit at -10.5 and +10.5; a single line sits on the centre.
        float y = centre.y - lineGap * 0.5f * (float) (legend.size() - 1);

        for (auto& line : legend)
        {
            ArtPrimitives::drawLegend (g, line, font, { centre.x, y }, colour, 0.04f, 0.5f);
            y += lineGap;
        }
    }

    // A rounded face lit from above, with a bevelled edge.
    void drawFace (juce::Graphics& g, juce::Rectangle<float> face, float corner, bool pressed)
    {
        const auto top = juce::Colour (pressed ? 0xff3d3d3d : 0xff4a4a4a);
        const auto bottom = juce::Colour (pressed ? 0xff262626 : 0xff2c2c2c);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
        g.fillRoundedRectangle (face, corner);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), 0.0f, face.getY(),
                                                 juce::Colours::black.withAlpha (0.4f), 0.0f, face.getBottom(), false));
        // The 1.5-pixel line is centred on its path, so insetting by half of that keeps the bevel
        // inside the face.
        g.drawRoundedRectangle (face.reduced (0.75f), corner, 1.5f);
    }
}

void ButtonArt::drawCap (juce::Graphics& g, juce::Rectangle<float> cap, const juce::StringArray& legend,
                         float legendHeight, bool on)
{
    drawFace (g, cap, 9.0f, on);

    if (on)
    {
        // The lit LED warms the face under it.
        juce::ColourGradient warm (ArtPalette::accent.withAlpha (0.22f), cap.getCentreX(), cap.getY() + 14.0f,
                                   ArtPalette::accent.withAlpha (0.0f), cap.getCentreX(), cap.getBottom(), true);
        // Radial: strongest near the LED and gone at a distance equal to that from there to the
        // cap's bottom. It must follow the face and precede the LED and legend, which would
        // otherwise be tinted.
        g.setGradientFill (warm);
        g.fillRoundedRectangle (cap.reduced (2.0f), 8.0f);
    }

    const auto led = juce::Rectangle<float> (cap.getWidth() * 0.46f, 7.0f)
                         .withCentre ({ cap.getCentreX(), cap.getY() + 15.0f });
    drawLed (g, led, on, cap.getSmallestIntegerContainer());

    // The legend drops one pixel when on, in step with the darker pressed face.
    drawLegendLines (g, legend, legendHeight, { cap.getCentreX(), cap.getY() + cap.getHeight() * 0.6f + (on ? 1.0f : 0.0f) },
                     on ? legendOn : legendOff);
}

juce::Image ButtonArt::drawModeButton (int width, int height, juce::Point<float> capCentre,
                                       const juce::StringArray& legend, float legendHeight)
{
    const int frameHeight = height / 2;
    auto image = ArtPrimitives::makeImage (width, height);
    juce::Graphics g (image);

    for (int frame = 0; frame < 2; ++frame)
    {
        // Restores origin and clip after each pass. Otherwise the first frame's clip would still
        // apply to the second and leave it empty.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ 0, frame * frameHeight });
        g.reduceClipRegion (0, 0, width, frameHeight);
        const auto cap = juce::Rectangle<float> (PanelLayout::capWidth, PanelLayout::capHeight).withCentre (capCentre);
        drawCap (g, cap, legend, legendHeight, frame == 1);
    }

    return image;
}

juce::Image ButtonArt::drawPrePostSwitch (int width, int height)
{
    const int frameHeight = height / 2;
    auto image = ArtPrimitives::makeImage (width, height);
    juce::Graphics g (image);
    const auto face = juce::Rectangle<float> ((float) width, (float) frameHeight).reduced (PanelLayout::switchInset);

    for (int frame = 0; frame < 2; ++frame)
    {
        const bool preLit = frame == 0;

        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ 0, frame * frameHeight });
        g.reduceClipRegion (0, 0, width, frameHeight);

        auto left = face.withWidth (face.getWidth() * 0.5f);
        auto right = face.withLeft (left.getRight());

        for (int side = 0; side < 2; ++side)
        {
            // Exactly one side is lit per frame: the left in frame 0, where both comparisons are
            // true, and the right in frame 1, where both are false.
            const bool lit = (side == 0) == preLit;
            const auto half = side == 0 ? left : right;

            juce::Graphics::ScopedSaveState halfState (g);
            g.reduceClipRegion (half.getSmallestIntegerContainer());
            // Paints the whole face but shows just this half through the clip, so the outer
            // corners are round and the middle edge stays straight.
            drawFace (g, face, 12.0f, lit);

            if (lit)
            {
                juce::ColourGradient warm (ArtPalette::accent.withAlpha (0.2f), half.getCentreX(), half.getY() + 20.0f,
                                           ArtPalette::accent.withAlpha (0.0f), half.getCentreX(), half.getBottom(), true);
                g.setGradientFill (warm);
                g.fillRect (half.reduced (2.0f));
            }

            const auto led = juce::Rectangle<float> (half.getWidth() * 0.42f, 8.0f)
                                 .withCentre ({ half.getCentreX(), half.getY() + 26.0f });
            drawLed (g, led, lit, half.getSmallestIntegerContainer());

            ArtPrimitives::drawLegend (g, side == 0 ? "PRE" : "POST", ArtFonts::bold (32.0f),
                                       { half.getCentreX(), half.getCentreY() + 14.0f + (lit ? 1.0f : 0.0f) },
                                       lit ? legendOn : legendOff, 0.06f, 0.5f);
        }

        // The split between the two segments.
        g.setColour (juce::Colour (0xff0e0e0e));
        // Drawn after the halves, outside their clips, since it straddles both. The dark line
        // reaches 1.5 pixels either side of the centre and the light one covers 1.5 to 2.5 on the
        // right, so they touch without overlapping.
        g.fillRect (juce::Rectangle<float> (3.0f, face.getHeight() - 4.0f).withCentre (face.getCentre()));
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (juce::Rectangle<float> (1.0f, face.getHeight() - 6.0f).withCentre (face.getCentre().translated (2.0f, 0.0f)));
    }

    return image;
}
