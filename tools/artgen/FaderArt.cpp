/*
 * Draws a filmstrip of 128 frames, stacked from top to bottom, in which a bar of 24 light segments
 * goes from dark to full. drawStrip paints the unlit window once, then copies it into each frame
 * and adds the lit cells, their glow and the glass reflection. The cell geometry comes from one
 * pitch, which segmentCentreX also uses, so a scale printed elsewhere can line up with the cells.
 */
#include "tools/artgen/FaderArt.h"

#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"
#include "tools/artgen/PanelLayout.h"

namespace
{
    constexpr float sideMargin = 46.0f;
    constexpr float segmentGap = 7.0f;
    constexpr float segmentHeight = 62.0f;

    // Width of one cell with its gap. A frame 1052 wide leaves 960 between the margins, so the
    // pitch is 40 and each cell is 33 wide.
    float pitch (int frameWidth)
    {
        return ((float) frameWidth - 2.0f * sideMargin) / (float) FaderArt::segmentCount;
    }

    juce::Rectangle<float> segmentBounds (const FaderStripSpec& spec, int index)
    {
        const float p = pitch (spec.frameWidth);
        // Half the gap goes on each side of the cell, which keeps the cell's centre at the middle
        // of its pitch, the point segmentCentreX returns.
        return { sideMargin + (float) index * p + segmentGap * 0.5f, ((float) spec.frameHeight - segmentHeight) * 0.5f,
                 p - segmentGap, segmentHeight };
    }

    // How much of segment i is lit at proportion p, 0 to 1, with the boundary
    // segment part lit so the bar moves smoothly between frames.
    float litAmount (const FaderStripSpec& spec, int i, float p)
    {
        if (spec.fromCentre)
        {
            // Segments 11 and 12 are both 0 steps from the middle, 0 and 23 are both 11 steps
            // away. At p = 0.5 the sum is 6 minus that distance, so the twelve middle segments are
            // full. The split needs an even segmentCount.
            const int half = FaderArt::segmentCount / 2;
            const int fromMiddle = i < half ? half - 1 - i : i - half;
            return juce::jlimit (0.0f, 1.0f, p * (float) half - (float) fromMiddle);
        }

        // Frame 1 has p = 1/127, so segment 0 is lit by 24/127, about 0.19, and the others clamp
        // to 0.
        return juce::jlimit (0.0f, 1.0f, p * (float) FaderArt::segmentCount - (float) i);
    }

    juce::Colour segmentColour (const FaderStripSpec& spec, int i)
    {
        // Thrust runs hotter towards the top of its range.
        if (spec.fromCentre)
            return ArtPalette::accent;

        // Segments 0 to 13 keep the plain accent; from 14 on, where t passes 0.6, the mix grows to
        // 0.8 at segment 23.
        const float t = (float) i / (float) (FaderArt::segmentCount - 1);
        return ArtPalette::accent.interpolatedWith (juce::Colour (0xffff6a2a), juce::jmax (0.0f, t - 0.6f) * 2.0f);
    }

    juce::Image drawBackdrop (const FaderStripSpec& spec)
    {
        auto image = ArtPrimitives::makeImage (spec.frameWidth, spec.frameHeight);
        juce::Graphics g (image);
        const auto bounds = image.getBounds().toFloat();

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0d0d), 0.0f, 0.0f,
                                                 juce::Colour (0xff151515), 0.0f, bounds.getBottom(), false));
        g.fillRect (bounds);

        // Unlit segments: dark glass cells.
        for (int i = 0; i < FaderArt::segmentCount; ++i)
        {
            const auto cell = segmentBounds (spec, i);
            g.setColour (juce::Colour (0xff050505));
            g.fillRoundedRectangle (cell.expanded (2.0f), 4.0f);
            g.setColour (ArtPalette::ledOff);
            g.fillRoundedRectangle (cell, 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRoundedRectangle (cell.withHeight (cell.getHeight() * 0.45f), 3.0f);
        }

        // The window's edge casts a shadow onto the glass behind it.
        juce::Path window;
        window.addRoundedRectangle (bounds.reduced (PanelLayout::windowInset), PanelLayout::windowCorner);
        ArtPrimitives::drawInnerShadow (g, window, 14, juce::Colours::black.withAlpha (0.9f), { 0.0f, 6.0f });
        return image;
    }
}

float FaderArt::segmentCentreX (int frameWidth, int index)
{
    return sideMargin + ((float) index + 0.5f) * pitch (frameWidth);
}

juce::Image FaderArt::drawStrip (const FaderStripSpec& spec)
{
    // The backdrop is the same in every frame, so its shadow is computed once, not 128 times.
    const auto backdrop = drawBackdrop (spec);
    auto strip = ArtPrimitives::makeImage (spec.frameWidth, spec.frameHeight * frameCount);
    juce::Graphics g (strip);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        const float p = (float) frame / (float) (frameCount - 1);

        juce::Graphics::ScopedSaveState state (g);
        // From here on y = 0 is the top of this frame. The clip keeps the glow from spilling into
        // the neighbouring frames, and the saved state undoes both at the end of each pass.
        g.setOrigin ({ 0, frame * spec.frameHeight });
        g.reduceClipRegion (0, 0, spec.frameWidth, spec.frameHeight);
        g.drawImageAt (backdrop, 0, 0);

        juce::Path litCells;

        for (int i = 0; i < segmentCount; ++i)
        {
            const float amount = litAmount (spec, i, p);

            if (amount <= 0.0f)
                continue;

            const auto cell = segmentBounds (spec, i);
            litCells.addRoundedRectangle (cell, 3.0f);
            g.setColour (segmentColour (spec, i).withMultipliedAlpha (amount));
            g.fillRoundedRectangle (cell, 3.0f);
            g.setColour (ArtPalette::accentHot.withAlpha (0.7f * amount));
            g.fillRoundedRectangle (cell.reduced (cell.getWidth() * 0.3f, cell.getHeight() * 0.12f), 2.0f);
        }

        if (! litCells.isEmpty())
            ArtPrimitives::drawGlow (g, litCells, { 0, 0, spec.frameWidth, spec.frameHeight }, 16,
                                     ArtPalette::accent.withAlpha (0.45f));

        // A centre mark at rest, so an empty display still reads as a control;
        // it fades as the middle segments light.
        if (spec.fromCentre)
        {
            // The mark sits in the gap between segments 11 and 12. Segment 12 is full once p
            // reaches 1/12, so the mark has gone from frame 11 on.
            const auto left = segmentBounds (spec, segmentCount / 2 - 1);
            const auto right = segmentBounds (spec, segmentCount / 2);
            g.setColour (ArtPalette::accent.withAlpha (0.6f * (1.0f - litAmount (spec, segmentCount / 2, p))));
            g.fillRect (juce::Rectangle<float> (3.0f, left.getHeight() + 14.0f)
                            .withCentre ({ (left.getRight() + right.getX()) * 0.5f, left.getCentreY() }));
        }

        // Glass reflection across the upper half of the window.
        const auto glass = juce::Rectangle<float> (0.0f, 0.0f, (float) spec.frameWidth, (float) spec.frameHeight)
                               .reduced (PanelLayout::windowInset);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), 0.0f, glass.getY(),
                                                 juce::Colours::transparentWhite, 0.0f, glass.getCentreY(), false));
        g.fillRect (glass.withHeight (glass.getHeight() * 0.5f));
    }

    return strip;
}
