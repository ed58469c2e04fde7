/*
 * Supplies the drawing steps that pictures are composed from: blank images, blurred masks, glows,
 * inner shadows, lettering and screws. Glow and inner shadow work alike: a shape is filled white
 * into a single-channel mask, the mask is blurred, and the result is painted through the current
 * colour. Lettering is turned into a path first, so it can be placed by its visible outline. Its
 * vertical placement relies on the ratio that ArtFonts measures when it loads.
 */
#include "tools/artgen/ArtPrimitives.h"

#include "tools/artgen/ArtFonts.h"

#include <vector>

namespace ArtPrimitives
{
namespace
{
    // One running-sum box pass over a line of n samples, stride apart.
    void boxPass (juce::uint8* data, int n, int stride, int radius, std::vector<int>& line)
    {
        // The samples are copied first because the results overwrite them in place, while the sum
        // still needs the old values. The line must hold at least one sample.
        line.resize ((size_t) n);

        for (int i = 0; i < n; ++i)
            line[(size_t) i] = data[i * stride];

        const int window = 2 * radius + 1;
        int sum = 0;

        for (int i = -radius; i <= radius; ++i)
            sum += line[(size_t) juce::jlimit (0, n - 1, i)];

        for (int i = 0; i < n; ++i)
        {
            // Adding half the window rounds to nearest: a sum of 5 over 3 samples gives 2. The
            // mean cannot exceed 255, so the cast loses nothing.
            data[i * stride] = (juce::uint8) ((sum + window / 2) / window);
            sum += line[(size_t) juce::jmin (n - 1, i + radius + 1)];
            sum -= line[(size_t) juce::jmax (0, i - radius)];
        }
    }
}

juce::Image makeImage (int width, int height)
{
    // Cleared to transparent, and held in memory by JUCE's software renderer rather than the
    // platform's native image type.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image makeMask (int width, int height)
{
    return juce::Image (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
}

void blur (juce::Image& mask, int radius)
{
    if (radius <= 0 || ! mask.isValid())
        return;

    jassert (mask.getFormat() == juce::Image::SingleChannel);

    const juce::Image::BitmapData bitmap (mask, juce::Image::BitmapData::readWrite);
    // Three box passes in a row come close to a Gaussian. Each uses half the radius, so a radius
    // of 10 spreads 3 x 5 = 15 pixels; a radius of 1 still gets passes of 1 and spreads 3.
    const int passRadius = juce::jmax (1, radius / 2);
    std::vector<int> line;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < bitmap.height; ++y)
            boxPass (bitmap.getLinePointer (y), bitmap.width, bitmap.pixelStride, passRadius, line);

        // The same pass runs down a column by stepping a whole row of bytes per sample.
        for (int x = 0; x < bitmap.width; ++x)
            boxPass (bitmap.getPixelPointer (x, 0), bitmap.height, bitmap.lineStride, passRadius, line);
    }
}

// The area is in the shape's coordinates, and its top left becomes the mask's pixel (0, 0). It
// needs room around the shape for the blur: what falls outside is cut off, and coverage touching
// the border is repeated outwards instead of fading. A stroke width above zero uses the outline,
// otherwise the shape is filled.
juce::Image makeGlowMask (const juce::Path& shape, juce::Rectangle<int> area,
                          int radius, float strokeWidth)
{
    auto mask = makeMask (area.getWidth(), area.getHeight());

    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        auto local = shape;
        local.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));

        if (strokeWidth > 0.0f)
            mg.strokePath (local, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        else
            mg.fillPath (local);
    }

    blur (mask, radius);
    return mask;
}

void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<int> area,
               int radius, juce::Colour colour, float strokeWidth)
{
    if (area.isEmpty())
        return;

    g.setColour (colour);
    // The last argument makes the mask act as a stencil for the current colour, whose alpha
    // therefore sets the glow's strength.
    g.drawImageAt (makeGlowMask (shape, area, radius, strokeWidth), area.getX(), area.getY(), true);
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, int radius,
                      juce::Colour colour, juce::Point<float> offset)
{
    // The margin exceeds the blur's reach, so the repeated border samples do not show inside the
    // shape: for a radius of 10 it is 24 against 15.
    auto area = shape.getBounds().getSmallestIntegerContainer().expanded (radius * 2 + 4);
    auto mask = makeMask (area.getWidth(), area.getHeight());

    {
        // Everything around the shape, which the blur then pulls in over its edge.
        juce::Path outside;
        outside.addRectangle (area.toFloat().expanded ((float) radius * 4.0f));
        outside.addPath (shape);
        // Even-odd filling turns the shape into a hole in the rectangle.
        outside.setUsingNonZeroWinding (false);
        // The offset moves the hole, not the clip below: an offset of (0, 4) deepens the shadow
        // along the shape's top edge.
        outside.applyTransform (juce::AffineTransform::translation ((float) -area.getX() + offset.x,
                                                                    (float) -area.getY() + offset.y));
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (outside);
    }

    blur (mask, radius);

    // The clip keeps the shadow inside the shape and is undone on return, so the caller's later
    // drawing is not cut.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}

juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking)
{
    auto spaced = font;
    spaced.setExtraKerningFactor (tracking);

    juce::GlyphArrangement glyphs;
    // The baseline lies at y = 0, so capitals have negative y.
    glyphs.addLineOfText (spaced, text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void drawLegendLeft (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Point<float> leftCentre, juce::Colour colour, float tracking, float shadowAlpha)
{
    auto path = textPath (text, font, tracking);
    // Centring goes by the capital height, not the text's own bounds, so legends with and without
    // descenders share a baseline. At height 20 and ratio 0.73 the baseline sits 7.3 below the
    // centre. Horizontally the visible edge counts, without the first glyph's side bearing.
    const float capHeight = font.getHeight() * ArtFonts::capHeightRatio();
    path.applyTransform (juce::AffineTransform::translation (leftCentre.x - path.getBounds().getX(),
                                                             leftCentre.y + capHeight * 0.5f));

    if (shadowAlpha > 0.0f)
    {
        const float drop = juce::jmax (1.0f, font.getHeight() * 0.035f);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        g.fillPath (path, juce::AffineTransform::translation (0.0f, drop));
    }

    g.setColour (colour);
    g.fillPath (path);
}

void drawLegend (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                 juce::Point<float> centre, juce::Colour colour, float tracking, float shadowAlpha)
{
    // The width must be measured with the same tracking as is drawn, or the legend would sit off
    // centre.
    const auto width = textPath (text, font, tracking).getBounds().getWidth();
    drawLegendLeft (g, text, font, { centre.x - width * 0.5f, centre.y }, colour, tracking, shadowAlpha);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // The countersink ring, then the domed head lit from above.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (head.expanded (radius * 0.18f).translated (0.0f, radius * 0.08f));

    juce::ColourGradient dome (juce::Colour (0xff7a7a7a), centre.x - radius * 0.4f, centre.y - radius * 0.6f,
                               juce::Colour (0xff262626), centre.x + radius * 0.5f, centre.y + radius * 0.9f, true);
    g.setGradientFill (dome);
    g.fillEllipse (head);

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (head.reduced (0.5f), juce::jmax (1.0f, radius * 0.06f));

    juce::Path slot;
    slot.addRoundedRectangle (-radius * 0.72f, -radius * 0.11f, radius * 1.44f, radius * 0.22f, radius * 0.08f);
    // The slot is built around the origin and rotated before it is moved, so it turns about the
    // screw's centre.
    slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (centre));
    g.setColour (juce::Colour (0xff101010));
    g.fillPath (slot);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillPath (slot, juce::AffineTransform::translation (0.0f, radius * 0.1f));
    g.setColour (juce::Colour (0xff101010));
    // Covers the pale copy again except for its lower lip, which is left as a thin highlight.
    g.fillPath (slot);
}
}
