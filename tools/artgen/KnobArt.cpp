/*
 * Draws a knob filmstrip of 128 frames by shading discs pixel by pixel and stroking arcs for the
 * lit ring. drawStrip converts the design radii to strip pixels, prepares the shadow and the cap
 * once, and then builds each frame from back to front: ring, shadow, skirt, cap, pointer. Only the
 * lit arc, the skirt's ridges and the pointer depend on the frame; the lighting stays fixed.
 * Angles are in radians, clockwise from 12 o'clock, and angleFor is the one mapping from
 * proportion to angle.
 */
#include "tools/artgen/KnobArt.h"

#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Sixty ridges are 6 degrees apart. This has to stay a whole number, or the pattern would show
    // a seam at 6 o'clock, where phi jumps from pi to -pi.
    constexpr int knurlRidges = 60;

    // Everything in strip pixels, derived once from the design radii.
    struct Geometry
    {
        juce::Point<float> centre;
        float body, skirtInner, cap, ring, ringWidth;
    };

    // A drawScale of 2 halves the radii: a body of 200 design pixels becomes 100 here, with the
    // skirt's inner edge at 86 and the cap at 74. The centre comes from the frame size, which is
    // already in strip pixels.
    Geometry geometryFor (const KnobStripSpec& spec)
    {
        const float s = 1.0f / spec.drawScale;
        return { { spec.frameWidth * 0.5f, spec.frameHeight * 0.5f },
                 spec.radii.body * s, spec.radii.body * 0.86f * s, spec.radii.body * 0.74f * s,
                 spec.radii.ring * s, spec.radii.ringWidth * s };
    }

    juce::PixelARGB grey (float level, float alpha = 1.0f)
    {
        // Clamps before narrowing to a byte, which would otherwise wrap.
        const auto v = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (level));
        juce::PixelARGB p ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)), v, v, v);
        p.premultiply();
        return p;
    }

    // Fills the square around the centre pixel by pixel; the caller clips to the
    // round outline afterwards so the edge stays anti-aliased.
    template <typename Shader>
    juce::Image shadeDisc (juce::Point<float> centre, float radius, Shader&& shader, juce::Rectangle<int>& where)
    {
        where = juce::Rectangle<float> (radius * 2.0f + 4.0f, radius * 2.0f + 4.0f).withCentre (centre).getSmallestIntegerContainer();
        // The rectangle in where is the disc's square in frame coordinates, with two spare pixels
        // on each side for the soft edge. The loops below write every pixel of it, as writeOnly
        // access requires, and the cast relies on makeImage giving ARGB pixels.
        auto image = ArtPrimitives::makeImage (where.getWidth(), where.getHeight());
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < where.getHeight(); ++y)
        {
            for (int x = 0; x < where.getWidth(); ++x)
            {
                // Samples at the pixel's middle. Straight up gives dx = 0 and a negative dy, so
                // phi is 0; to the right it is pi / 2.
                const float dx = (float) (where.getX() + x) + 0.5f - centre.x;
                const float dy = (float) (where.getY() + y) + 0.5f - centre.y;
                const float r = std::sqrt (dx * dx + dy * dy);
                // Angle clockwise from 12 o'clock, as the knob's pointer counts.
                const float phi = std::atan2 (dx, -dy);
                *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = shader (r, phi);
            }
        }

        return image;
    }

    void drawDiscClipped (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> where,
                          juce::Point<float> centre, float radius)
    {
        // The path clip is what rounds off the square image. The saved state drops it again, so
        // the parts drawn next are not cut to this disc.
        juce::Path disc;
        disc.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (disc);
        g.drawImageAt (image, where.getX(), where.getY());
    }

    // The parts that do not turn: the shadow on the panel and the spun cap,
    // whose highlights stay where the light is.
    juce::Image drawStillParts (const KnobStripSpec& spec, const Geometry& k)
    {
        // This layer holds the shadow alone; the cap is a separate image from drawCap, since the
        // skirt has to go between the two in each frame.
        auto layer = ArtPrimitives::makeImage (spec.frameWidth, spec.frameHeight);
        juce::Graphics g (layer);

        juce::Path shadow;
        shadow.addEllipse (juce::Rectangle<float> (k.body * 2.0f, k.body * 2.0f)
                               .withCentre (k.centre.translated (0.0f, k.body * 0.09f)));
        ArtPrimitives::drawGlow (g, shadow, layer.getBounds(), juce::roundToInt (k.body * 0.12f),
                                 juce::Colours::black.withAlpha (0.85f));
        return layer;
    }

    juce::Image drawCap (const KnobStripSpec& spec, const Geometry& k, juce::Rectangle<int>& where)
    {
        ArtPrimitives::Noise noise (0x5eed0001u + (juce::uint32) spec.frameWidth);
        // Concentric machining rings: a fixed grain per radius step.
        std::vector<float> rings ((size_t) (k.cap * 4.0f) + 8);

        for (auto& v : rings)
            v = noise.next() - 0.5f;

        const float lightAngle = -0.25f * pi; // upper left

        return shadeDisc (k.centre, k.cap, [&] (float r, float phi)
        {
            const float u = r / k.cap;
            float level = 74.0f - 26.0f * u * u;
            // Two opposite sheens along the light's axis, as on spun aluminium.
            const float c = std::cos (phi - lightAngle);
            // Squaring the cosine makes both ends of the axis equal, and the fifth power narrows
            // the sheen. On the axis it adds about 16 in the middle and 46 at the rim.
            level += 46.0f * std::pow (c * c, 5.0f) * (0.35f + 0.65f * u);
            const float c2 = std::cos (phi - lightAngle - 0.5f * pi);
            level -= 10.0f * std::pow (c2 * c2, 4.0f) * u;
            // Four grain steps per pixel of radius: r = 10.3 reads entry 41. The clamp is needed
            // because the square's corners lie further out than the last entry.
            level += 5.0f * rings[juce::jlimit ((size_t) 0, rings.size() - 1, (size_t) (r * 4.0f))];
            // Lit from above: the lower half is a little darker.
            level -= 6.0f * std::cos (phi) * -1.0f * u;
            return grey (level * 0.92f);
        }, where);
    }

    void drawSkirt (juce::Graphics& g, const Geometry& k, float angle)
    {
        juce::Rectangle<int> where;
        // Shaded afresh for each angle, because the ridges turn while the light from above stays
        // put; turning one finished image would carry the light round with it.
        auto skirt = shadeDisc (k.centre, k.body, [&] (float r, float phi)
        {
            // Light from above: the top of the skirt catches it, the bottom falls dark.
            const float facing = 0.5f + 0.5f * std::cos (phi);
            float level = 18.0f + 30.0f * facing;

            if (r > k.skirtInner)
            {
                // Knurled grip: ridges that turn with the knob.
                const float ridge = std::sin ((float) knurlRidges * (phi - angle));
                // Ridges show most at the sides, with a swing of 11, and least at top and bottom,
                // with about 3.9.
                const float side = std::sin (phi);
                level += 11.0f * ridge * (0.35f + 0.65f * std::abs (side)) + 8.0f * facing;
            }
            else
            {
                level -= 6.0f;
            }

            return grey (level);
        }, where);

        drawDiscClipped (g, skirt, where, k.centre, k.body);

        // Bevels: the outer edge of the skirt and the step down to the cap.
        const auto outer = juce::Rectangle<float> (k.body * 2.0f, k.body * 2.0f).withCentre (k.centre);
        // One gradient over the whole height lights the rim at the top and darkens it at the
        // bottom. Reducing by half the stroke width keeps the line inside the body's radius.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), k.centre.x, k.centre.y - k.body,
                                                 juce::Colours::black.withAlpha (0.5f), k.centre.x, k.centre.y + k.body, false));
        g.drawEllipse (outer.reduced (0.75f), 1.5f);

        const auto inner = juce::Rectangle<float> (k.skirtInner * 2.0f, k.skirtInner * 2.0f).withCentre (k.centre);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (inner, 1.5f);
    }

    void drawRing (juce::Graphics& g, const KnobStripSpec& spec, const Geometry& k, float proportion)
    {
        juce::Path track;
        track.addCentredArc (k.centre.x, k.centre.y, k.ring, k.ring, 0.0f,
                             PanelLayout::knobStartAngle, PanelLayout::knobEndAngle, true);

        const juce::PathStrokeType groove (k.ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (juce::Colour (0xff0b0b0b));
        g.strokePath (track, groove);

        // The light pipe's unlit glass.
        g.setColour (juce::Colour (0xff2b1a10));
        g.strokePath (track, juce::PathStrokeType (k.ringWidth * 0.42f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));

        const float from = spec.bipolar ? 0.0f : PanelLayout::knobStartAngle;
        const float to = KnobArt::angleFor (proportion);

        if (std::abs (to - from) < 1.0e-4f)
        {
            // At rest a trim still shows where its centre is.
            if (spec.bipolar)
            {
                juce::Path dot;
                dot.addCentredArc (k.centre.x, k.centre.y, k.ring, k.ring, 0.0f, -0.012f, 0.012f, true);
                g.setColour (ArtPalette::accent.withAlpha (0.9f));
                g.strokePath (dot, juce::PathStrokeType (k.ringWidth * 0.42f, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
            }

            return;
        }

        juce::Path lit;
        // Left of 12 o'clock the pointer's angle is negative, so the two ends are put in order to
        // keep the arc running clockwise.
        lit.addCentredArc (k.centre.x, k.centre.y, k.ring, k.ring, 0.0f, juce::jmin (from, to), juce::jmax (from, to), true);

        const int glowRadius = juce::jmax (3, juce::roundToInt (k.ringWidth * 0.9f));
        // The clip bounds are this frame's rectangle, so drawStrip has to set its clip before it
        // calls here.
        ArtPrimitives::drawGlow (g, lit, g.getClipBounds(), glowRadius, ArtPalette::accent.withAlpha (0.75f), k.ringWidth * 0.9f);

        // Widest first: a narrower stroke drawn earlier would be hidden under the next one.
        g.setColour (ArtPalette::accentDeep);
        g.strokePath (lit, juce::PathStrokeType (k.ringWidth * 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (ArtPalette::accent);
        g.strokePath (lit, juce::PathStrokeType (k.ringWidth * 0.36f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (ArtPalette::accentHot.withAlpha (0.85f));
        g.strokePath (lit, juce::PathStrokeType (k.ringWidth * 0.14f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawPointer (juce::Graphics& g, const Geometry& k, float angle)
    {
        const float width = juce::jmax (2.0f, k.body * 0.055f);
        juce::Path line;
        // Both shapes are built pointing at 12 o'clock around the origin, then turned and moved to
        // the centre. With a cap of 74 the line runs from about 70 to 28 pixels out.
        line.addRoundedRectangle (-width * 0.5f, -k.cap * 0.94f, width, k.cap * 0.56f, width * 0.5f);

        // A notch cut through the skirt continues the line to the edge.
        juce::Path notch;
        // For a body of 100 this runs from 98.5 in to 79, past the skirt's inner edge at 86 and
        // clear of the cap at 74.
        notch.addRoundedRectangle (-width * 0.5f, -k.body * 0.985f, width, k.body - k.skirtInner + width, width * 0.5f);

        const auto turn = juce::AffineTransform::rotation (angle).translated (k.centre);

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillPath (line, juce::AffineTransform::translation (0.0f, width * 0.35f).followedBy (turn));
        g.setColour (juce::Colour (0xffececec));
        g.fillPath (line, turn);
        g.setColour (juce::Colour (0xffd8d8d8));
        g.fillPath (notch, turn);
    }
}

// Linear and not clamped. The panel's knob scales call this too, so their ticks stand at the
// angles the pointer takes.
float KnobArt::angleFor (float proportion)
{
    return PanelLayout::knobStartAngle + proportion * (PanelLayout::knobEndAngle - PanelLayout::knobStartAngle);
}

juce::Image KnobArt::drawStrip (const KnobStripSpec& spec)
{
    const auto k = geometryFor (spec);
    auto strip = ArtPrimitives::makeImage (spec.frameWidth, spec.frameHeight * frameCount);
    const auto still = drawStillParts (spec, k);
    juce::Rectangle<int> capArea;
    const auto cap = drawCap (spec, k, capArea);

    juce::Graphics g (strip);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        const float proportion = (float) frame / (float) (frameCount - 1);
        const float angle = angleFor (proportion);

        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ 0, frame * spec.frameHeight });
        g.reduceClipRegion (0, 0, spec.frameWidth, spec.frameHeight);

        // The ring comes first so that the knob's shadow can fall on it; the skirt then covers the
        // middle of the shadow.
        drawRing (g, spec, k, proportion);
        g.drawImageAt (still, 0, 0);
        drawSkirt (g, k, angle);
        drawDiscClipped (g, cap, capArea, k.centre, k.cap);
        drawPointer (g, k, angle);
    }

    return strip;
}
