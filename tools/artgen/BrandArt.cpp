/*
 * Builds the word mark, the maker's badge and the preset icons as vector paths and paints them
 * into transparent images; the heart is returned as SVG text. Text or outlines become paths, are
 * fitted or scaled to the requested size, then filled or stroked from back to front. The icon
 * outlines come from one helper working in a fixed square, so both frames of an icon share their
 * geometry.
 */
#include "tools/artgen/BrandArt.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"

namespace
{
    // Returns an outline ready to fill: lines are already stroked into shapes, so thickness scales
    // with the icon. At scale 2 the 4.5-unit line is 9 pixels thick.
    juce::Path iconShape (BrandArt::Icon icon)
    {
        // Drawn on a 60-unit square.
        juce::Path p;
        const juce::PathStrokeType stroke (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        switch (icon)
        {
            case BrandArt::Icon::save:
            {
                juce::Path disk;
                disk.startNewSubPath (14.0f, 12.0f);
                disk.lineTo (40.0f, 12.0f);
                disk.lineTo (47.0f, 19.0f);
                disk.lineTo (47.0f, 47.0f);
                disk.lineTo (14.0f, 47.0f);
                disk.closeSubPath();
                // createStrokedPath clears its destination first, so the two solid rectangles must
                // be added after it or they would be lost.
                stroke.createStrokedPath (p, disk);
                p.addRoundedRectangle (21.0f, 12.0f, 16.0f, 10.0f, 1.5f);
                p.addRoundedRectangle (20.0f, 32.0f, 21.0f, 15.0f, 2.0f);
                break;
            }

            case BrandArt::Icon::remove:
            {
                juce::Path bin;
                bin.startNewSubPath (18.0f, 20.0f);
                bin.lineTo (20.5f, 48.0f);
                bin.lineTo (39.5f, 48.0f);
                bin.lineTo (42.0f, 20.0f);
                bin.startNewSubPath (13.0f, 17.0f);
                bin.lineTo (47.0f, 17.0f);
                bin.startNewSubPath (25.0f, 17.0f);
                bin.lineTo (26.5f, 11.0f);
                bin.lineTo (33.5f, 11.0f);
                bin.lineTo (35.0f, 17.0f);
                bin.startNewSubPath (26.0f, 26.0f);
                bin.lineTo (26.8f, 41.0f);
                bin.startNewSubPath (34.0f, 26.0f);
                bin.lineTo (33.2f, 41.0f);
                stroke.createStrokedPath (p, bin);
                break;
            }

            case BrandArt::Icon::previous:
            case BrandArt::Icon::next:
            {
                juce::Path chevron;
                chevron.startNewSubPath (35.0f, 15.0f);
                chevron.lineTo (22.0f, 30.0f);
                chevron.lineTo (35.0f, 45.0f);
                juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (p, chevron);

                // Mirrors x to 60 - x: the tip at 22 moves to 38. The shift brings the negated
                // values back into the square.
                if (icon == BrandArt::Icon::next)
                    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (60.0f, 0.0f));

                break;
            }
        }

        return p;
    }
}

juce::Image BrandArt::drawProductLogo (int width, int height)
{
    auto image = ArtPrimitives::makeImage (width, height);
    juce::Graphics g (image);

    // ZELVARON, widely spaced, its O a glowing ring like a warm heater.
    auto font = ArtFonts::bold (120.0f);
    font.setExtraKerningFactor (0.16f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "ZELVARON", 0.0f, 0.0f);

    juce::Path letters, all;
    glyphs.createPath (all);
    juce::Rectangle<float> ringBounds;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        juce::Path glyph;
        glyphs.getGlyph (i).createPath (glyph);

        // Index 6 is the O. Only its bounds are kept, for the ring drawn below, so changing the
        // word means changing this index.
        if (i == 6)
            ringBounds = glyph.getBounds();
        else
            letters.addPath (glyph);
    }

    // Measured with the O included, so its gap survives and one transform suits letters and ring.
    // The word is scaled to the target, so the font height of 120 does not set the final size.
    const auto whole = all.getBounds();
    const auto target = image.getBounds().toFloat().reduced (22.0f, 26.0f);
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (whole, target);
    letters.applyTransform (fit);
    ringBounds = ringBounds.transformedBy (fit);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (letters, juce::AffineTransform::translation (0.0f, 3.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f2f2), 0.0f, target.getY(),
                                             juce::Colour (0xffb4b4b4), 0.0f, target.getBottom(), false));
    g.fillPath (letters);

    // The ellipse is the stroke's centre line, pulled in by half the stroke to keep the outer edge
    // on the O's bounds. For bounds 100 wide, the stroke is 20, the ellipse 80 and the hole 60.
    const float stroke = ringBounds.getWidth() * 0.2f;
    juce::Path ring;
    ring.addEllipse (ringBounds.reduced (stroke * 0.5f));
    ArtPrimitives::drawGlow (g, ring, image.getBounds(), 12, ArtPalette::accent.withAlpha (0.9f), stroke);
    g.setColour (ArtPalette::accent);
    g.strokePath (ring, juce::PathStrokeType (stroke));
    g.setColour (ArtPalette::accentHot.withAlpha (0.8f));
    g.strokePath (ring, juce::PathStrokeType (stroke * 0.3f));
    return image;
}

juce::Image BrandArt::drawMakerMark (int width, int height)
{
    auto image = ArtPrimitives::makeImage (width, height);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    // White on transparent: the editor fades it in and out over the dark header.
    const float size = juce::jmin (bounds.getWidth(), bounds.getHeight()) - 6.0f;
    // The 6 taken off leaves 3 pixels on the tighter sides; the 4-pixel line reaches 2 of them, so
    // the circle is not cut.
    const auto badge = juce::Rectangle<float> (size, size).withCentre (bounds.getCentre());
    g.setColour (juce::Colours::white);
    g.drawEllipse (badge, 4.0f);

    auto font = ArtFonts::bold (38.0f);
    font.setHorizontalScale (0.92f);
    auto text = ArtPrimitives::textPath ("KM", font, 0.02f);
    const auto tb = text.getBounds();
    // Centres the drawn outline by its bounds, then drops it 2 pixels. The letters keep their
    // fixed height while badge and wing follow the image size.
    text.applyTransform (juce::AffineTransform::translation (badge.getCentreX() - tb.getCentreX(),
                                                             badge.getCentreY() - tb.getCentreY() + 2.0f));
    g.fillPath (text);

    // A wing stroke over the letters: the kestrel.
    juce::Path wing;
    wing.startNewSubPath (badge.getX() + size * 0.22f, badge.getY() + size * 0.27f);
    wing.quadraticTo (badge.getCentreX(), badge.getY() + size * 0.12f, badge.getRight() - size * 0.22f, badge.getY() + size * 0.27f);
    g.strokePath (wing, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image BrandArt::drawIcon (Icon icon, int size)
{
    auto image = ArtPrimitives::makeImage (size, size * 2);
    juce::Graphics g (image);
    const auto shape = iconShape (icon);
    const float scale = (float) size / 60.0f;

    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillPath (shape, juce::AffineTransform::scale (scale));

    // Scale first, then shift in pixels: at size 120, y = 30 lands at 60 in the upper frame and
    // 180 in the lower.
    const auto lower = juce::AffineTransform::scale (scale).translated (0.0f, (float) size);
    auto lit = shape;
    lit.applyTransform (lower);
    // Limiting the glow to the lower square keeps its blur out of the normal frame above.
    ArtPrimitives::drawGlow (g, lit, { 0, size, size, size }, 4, ArtPalette::accent.withAlpha (0.6f));
    g.setColour (ArtPalette::accent);
    g.fillPath (lit);
    return image;
}

juce::String BrandArt::heartSvg()
{
    // The fill colour is part of the text, so a change to the palette's accent does not reach it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"23\" height=\"20\" viewBox=\"0 0 23 20\">\n"
           "  <path d=\"M11.5 19.2 L10.1 17.9 C4.9 13.2 1.5 10.1 1.5 6.3 C1.5 3.2 3.9 0.8 7 0.8 "
           "C8.7 0.8 10.4 1.6 11.5 2.9 C12.6 1.6 14.3 0.8 16 0.8 C19.1 0.8 21.5 3.2 21.5 6.3 "
           "C21.5 10.1 18.1 13.2 12.9 17.9 Z\" fill=\"#FF9944\"/>\n"
           "</svg>\n";
}
