/*
 * Paints a glowing triode at a given brightness and stacks 128 such frames, dimmest first, into
 * one tall image. drawStrip shifts the origin down by a frame at a time and calls drawFrame, which
 * turns its level into a heat value that sets the colour or opacity of the glowing parts. Painting
 * runs from back to front (halo, glass, base, electrodes, filament, grid, reflections), so the
 * order of the calls decides what covers what. The outlines and glow masks are built once and
 * shared by the frames, which only tint them.
 */
#include "tools/artgen/TubeArt.h"

#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/ArtPrimitives.h"

#include <cmath>

namespace
{
    // The centre line is at 213.5, as the frame width is odd. Shapes are offsets from it, so
    // another frame width would move the tube sideways without stretching it, while heights are
    // absolute.
    constexpr float cx = TubeArt::frameWidth * 0.5f;

    // Glass of a shouldered ("ST") bulb, in frame pixels.
    juce::Path glassOutline()
    {
        // The right half repeats the left with the offsets' signs turned, so a change on one side
        // needs its mirror on the other: the bulb is widest at 106 either side, at height 236. The
        // foot ends at 356, within the metal band that drawBase paints from 348 to 358.
        juce::Path p;
        p.startNewSubPath (cx - 58.0f, 356.0f);
        p.lineTo (cx - 60.0f, 326.0f);
        p.cubicTo (cx - 62.0f, 296.0f, cx - 106.0f, 282.0f, cx - 106.0f, 236.0f);
        p.cubicTo (cx - 106.0f, 204.0f, cx - 92.0f, 192.0f, cx - 92.0f, 164.0f);
        p.cubicTo (cx - 92.0f, 96.0f, cx - 52.0f, 46.0f, cx - 8.0f, 44.0f);
        // The exhaust tip.
        p.cubicTo (cx - 7.0f, 36.0f, cx - 4.0f, 31.0f, cx, 31.0f);
        p.cubicTo (cx + 4.0f, 31.0f, cx + 7.0f, 36.0f, cx + 8.0f, 44.0f);
        p.cubicTo (cx + 52.0f, 46.0f, cx + 92.0f, 96.0f, cx + 92.0f, 164.0f);
        p.cubicTo (cx + 92.0f, 192.0f, cx + 106.0f, 204.0f, cx + 106.0f, 236.0f);
        p.cubicTo (cx + 106.0f, 282.0f, cx + 62.0f, 296.0f, cx + 60.0f, 326.0f);
        p.lineTo (cx + 58.0f, 356.0f);
        p.closeSubPath();
        return p;
    }

    juce::Path filamentPath()
    {
        // An M-shaped filament hung from the upper mica, seen edge-on between the plates.
        juce::Path p;
        // The path stays open, because it is stroked and not filled. Its legs lie 10 either side
        // of the centre, inside the gap of 40 between the plates.
        p.startNewSubPath (cx - 10.0f, 292.0f);
        p.lineTo (cx - 10.0f, 150.0f);
        p.quadraticTo (cx - 10.0f, 143.0f, cx - 5.0f, 147.0f);
        p.lineTo (cx, 160.0f);
        p.lineTo (cx + 5.0f, 147.0f);
        p.quadraticTo (cx + 10.0f, 143.0f, cx + 10.0f, 150.0f);
        p.lineTo (cx + 10.0f, 292.0f);
        return p;
    }

    juce::Rectangle<float> plate (bool left)
    {
        // The left plate spans cx - 74 to cx - 20 and the right one cx + 20 to cx + 74, mirrored
        // about the centre.
        return left ? juce::Rectangle<float> (cx - 74.0f, 146.0f, 54.0f, 144.0f)
                    : juce::Rectangle<float> (cx + 20.0f, 146.0f, 54.0f, 144.0f);
    }

    // Colour of hot wire from a dull ember to yellow-white.
    juce::Colour heatColour (float heat)
    {
        const juce::Colour ember (0xff5a1406), red (0xffc2380e), orange (0xffff8a2a), white (0xffffe6bf);

        // Each range starts at the colour on which the one before it ended, so the ramp has no
        // jump. The divisors are the widths of the ranges: heat 0.55 gives (0.55 - 0.35) / 0.4 =
        // 0.5, halfway from red to orange.
        if (heat < 0.35f)
            return ember.interpolatedWith (red, heat / 0.35f);

        if (heat < 0.75f)
            return red.interpolatedWith (orange, (heat - 0.35f) / 0.4f);

        return orange.interpolatedWith (white, (heat - 0.75f) / 0.25f);
    }

    void drawBase (juce::Graphics& g)
    {
        // The socket: a ceramic ring seen slightly from above.
        const juce::Rectangle<float> socket (cx - 104.0f, 392.0f, 208.0f, 34.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The shadow goes down first, 5 lower and a little larger than the socket, so only its
        // edge stays visible.
        g.fillEllipse (socket.translated (0.0f, 5.0f).expanded (6.0f, 3.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3b3b), cx, socket.getY(),
                                                 juce::Colour (0xff141414), cx, socket.getBottom(), false));
        g.fillEllipse (socket);
        g.setColour (juce::Colour (0xff0a0a0a));
        // The opening reaches 74 either side of the centre and the base only 62 at its foot, which
        // leaves a dark gap around the base.
        g.fillEllipse (socket.reduced (30.0f, 6.0f));
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.drawEllipse (socket.reduced (1.0f), 1.2f);

        // The bakelite base with its rim.
        juce::Path base;
        base.startNewSubPath (cx - 66.0f, 352.0f);
        base.lineTo (cx + 66.0f, 352.0f);
        base.lineTo (cx + 62.0f, 404.0f);
        base.quadraticTo (cx + 61.0f, 409.0f, cx + 54.0f, 409.0f);
        base.lineTo (cx - 54.0f, 409.0f);
        base.quadraticTo (cx - 61.0f, 409.0f, cx - 62.0f, 404.0f);
        base.closeSubPath();

        // Both end points share one height, so the shade changes only from left to right and the
        // base looks round. The brightest stop, 0.28 of the way across 132, lies about 29 left of
        // the centre.
        juce::ColourGradient bakelite (juce::Colour (0xff141110), cx - 66.0f, 0.0f, juce::Colour (0xff141110), cx + 66.0f, 0.0f, false);
        bakelite.addColour (0.28, juce::Colour (0xff4a423c));
        bakelite.addColour (0.42, juce::Colour (0xff2c2522));
        bakelite.addColour (0.8, juce::Colour (0xff1a1614));
        g.setGradientFill (bakelite);
        g.fillPath (base);

        juce::ColourGradient band (juce::Colour (0xff2a2a2a), cx - 66.0f, 0.0f, juce::Colour (0xff202020), cx + 66.0f, 0.0f, false);
        band.addColour (0.3, juce::Colour (0xffa8a8a8));
        band.addColour (0.45, juce::Colour (0xff5c5c5c));
        band.addColour (0.85, juce::Colour (0xff3a3a3a));
        g.setGradientFill (band);
        // The band overhangs the base by 1 on each side and hides its top edge at 352.
        g.fillRect (juce::Rectangle<float> (cx - 67.0f, 348.0f, 134.0f, 10.0f));

        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (juce::Rectangle<float> (cx - 50.0f, 372.0f, 100.0f, 1.5f));
    }

    void drawInternals (juce::Graphics& g)
    {
        // Glass press and the lead wires rising from it.
        juce::Path press;
        press.startNewSubPath (cx - 36.0f, 352.0f);
        press.quadraticTo (cx - 30.0f, 316.0f, cx - 16.0f, 306.0f);
        press.lineTo (cx + 16.0f, 306.0f);
        press.quadraticTo (cx + 30.0f, 316.0f, cx + 36.0f, 352.0f);
        press.closeSubPath();
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.fillPath (press);

        g.setColour (juce::Colour (0xff6b6b6b));

        // A lead's offset shrinks to 0.55 of itself on the way down, so the outer pair goes from
        // 70 to 38.5. The == tests are exact here because x takes the very literals of the list.
        for (float x : { -70.0f, -44.0f, -10.0f, 10.0f, 44.0f, 70.0f })
            g.drawLine (cx + x, 118.0f, cx + x * 0.55f, 350.0f, x == -70.0f || x == 70.0f ? 2.6f : 1.4f);

        // Plates: dark graphite boxes with stiffening ribs and folded rims.
        for (bool left : { true, false })
        {
            const auto r = plate (left);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff343434), r.getX(), r.getY(),
                                                     juce::Colour (0xff161616), r.getRight(), r.getBottom(), false));
            g.fillRect (r);

            g.setColour (juce::Colours::black.withAlpha (0.45f));

            // Three ribs divide the width of 54 into steps of 13.5; subtracting 1 centres each
            // 2-wide rib on its line.
            for (int i = 1; i < 4; ++i)
                g.fillRect (juce::Rectangle<float> (r.getX() + r.getWidth() * (float) i / 4.0f - 1.0f, r.getY() + 6.0f, 2.0f, r.getHeight() - 12.0f));

            g.setColour (juce::Colour (0xff4a4a4a));
            // The folded rim sits on the outer edge of each plate; the inner edges are the ones
            // that layers() makes glow.
            g.fillRect (r.withWidth (3.0f).withX (left ? r.getX() : r.getRight() - 3.0f));
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRect (r.withHeight (3.0f));
        }

        // Mica spacers top and bottom.
        for (float y : { 128.0f, 296.0f })
        {
            const juce::Rectangle<float> mica (cx - 86.0f, y, 172.0f, 9.0f);
            // The low alpha lets the leads painted earlier show through the mica.
            g.setColour (juce::Colour (0x66a8a196));
            g.fillRoundedRectangle (mica, 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            g.fillRect (mica.withHeight (2.0f));
        }

        // The getter ring under the dome.
        g.setColour (juce::Colour (0xff777777));
        g.drawEllipse (juce::Rectangle<float> (cx - 22.0f, 98.0f, 44.0f, 10.0f), 2.2f);
        // The strut joins the ring's left side to the top of the upper mica at 128.
        g.drawLine (cx - 20.0f, 104.0f, cx - 44.0f, 128.0f, 1.4f);
    }

    void drawGrid (juce::Graphics& g)
    {
        // The control grid's winding across the gap in front of the filament.
        g.setColour (juce::Colour (0xcc5a5a5a));

        // The 28 wires run from 152 to 287, each dropping by 1.5 to suggest a helix. The grid has
        // to be painted after the filament for its wires to cross in front of the glow.
        for (float y = 152.0f; y < 290.0f; y += 5.0f)
            g.drawLine (cx - 19.0f, y, cx + 19.0f, y + 1.5f, 0.9f);

        g.setColour (juce::Colour (0xff707070));
        g.drawLine (cx - 19.0f, 140.0f, cx - 19.0f, 296.0f, 1.6f);
        g.drawLine (cx + 19.0f, 140.0f, cx + 19.0f, 296.0f, 1.6f);
    }

    void drawGlassFront (juce::Graphics& g, const juce::Path& glass, float glassHeat)
    {
        // Silvered getter flash darkening the dome.
        {
            // The clip holds the flash and reflections inside the bulb. It ends with this block,
            // so the outline strokes that follow keep their outer half.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (glass);
            // The flash fades to nothing at 112, where the filled rectangle also ends, so no edge
            // shows.
            juce::ColourGradient flash (juce::Colour (0xb0242424), cx, 30.0f, juce::Colour (0x00242424), cx, 112.0f, false);
            flash.addColour (0.35, juce::Colour (0x90505050));
            g.setGradientFill (flash);
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) TubeArt::frameWidth, 112.0f));

            // Reflections: a long streak down the left, a softer one on the right.
            juce::Path streak;
            streak.startNewSubPath (cx - 72.0f, 96.0f);
            streak.cubicTo (cx - 92.0f, 150.0f, cx - 96.0f, 250.0f, cx - 70.0f, 318.0f);
            ArtPrimitives::drawGlow (g, streak, { 0, 0, TubeArt::frameWidth, TubeArt::frameHeight }, 5,
                                     juce::Colours::white.withAlpha (0.42f), 7.0f);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.strokePath (streak, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            juce::Path right;
            right.startNewSubPath (cx + 80.0f, 180.0f);
            right.cubicTo (cx + 96.0f, 220.0f, cx + 94.0f, 262.0f, cx + 72.0f, 298.0f);
            ArtPrimitives::drawGlow (g, right, { 0, 0, TubeArt::frameWidth, TubeArt::frameHeight }, 6,
                                     juce::Colours::white.withAlpha (0.16f), 8.0f);

            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillEllipse (juce::Rectangle<float> (cx + 38.0f, 70.0f, 10.0f, 6.0f));
        }

        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (glass, juce::PathStrokeType (1.6f));
        // This is the one stroke here that follows the heat, from an opacity of 0.021 at heat 0.07
        // to 0.3 at full heat.
        g.setColour (juce::Colour (0xffffa060).withAlpha (0.3f * glassHeat));
        g.strokePath (glass, juce::PathStrokeType (1.2f));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (glass, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 1.0f));
    }

    // Layers that do not change with the heat, drawn once.
    struct Layers
    {
        juce::Path glass = glassOutline();
        juce::Path filament = filamentPath();
        juce::Image halo, filamentGlow, plateGlow;
    };

    const Layers& layers()
    {
        // A static local is built on the first call, and C++ guards that step against concurrent
        // callers. Later frames get the same object by reference.
        static const Layers cached = []
        {
            Layers l;
            const juce::Rectangle<int> frame (0, 0, TubeArt::frameWidth, TubeArt::frameHeight);

            auto makeGlowImage = [&] (const juce::Path& shape, int radius, float stroke)
            {
                return ArtPrimitives::makeGlowMask (shape, frame, radius, stroke);
            };

            // The halo spills out of the glass onto the bay around it.
            juce::Path heart;
            // The ellipse is centred at height 220, like the warm light that drawFrame pours into
            // the bulb.
            heart.addEllipse (cx - 86.0f, 110.0f, 172.0f, 220.0f);
            l.halo = makeGlowImage (heart, 70, 0.0f);
            l.filamentGlow = makeGlowImage (l.filament, 9, 5.0f);

            juce::Path plateEdges;
            // Only the 4-wide edges facing the filament are used: cx - 24 to cx - 20 on the left,
            // cx + 20 to cx + 24 on the right.
            plateEdges.addRectangle (plate (true).withX (plate (true).getRight() - 4.0f).withWidth (4.0f));
            plateEdges.addRectangle (plate (false).withWidth (4.0f));
            l.plateGlow = makeGlowImage (plateEdges, 6, 0.0f);
            return l;
        }();

        return cached;
    }

    void drawTinted (juce::Graphics& g, const juce::Image& mask, juce::Colour colour)
    {
        g.setColour (colour);
        // The last argument makes JUCE fill the image's alpha channel with the current colour, so
        // one mask serves every heat and the alpha of the colour sets the strength of the glow.
        g.drawImageAt (mask, 0, 0, true);
    }
}

void TubeArt::drawFrame (juce::Graphics& g, float level)
{
    const auto& l = layers();
    // The heater is always a little warm; the glow rises with the level.
    const float heat = 0.07f + 0.93f * juce::jlimit (0.0f, 1.0f, level);
    // Level 0 gives heat 0.07, level 0.5 gives 0.535 and level 1 gives 1. The clamp keeps other
    // levels within these ends, which the opacities below depend on.
    const auto hot = heatColour (heat);

    // The power holds the halo back at middle levels: heat 0.535 gives an opacity of about 0.38,
    // where a straight line would give about 0.45. Painted before the clip is set, the halo can
    // spread beyond the glass.
    drawTinted (g, l.halo, juce::Colour (0xffff7a26).withAlpha (0.85f * std::pow (heat, 1.3f)));

    // Back of the glass: faintly visible against the bay.
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    g.fillPath (l.glass);

    drawBase (g);

    {
        juce::Graphics::ScopedSaveState state (g);
        // From here to the end of the block nothing paints outside the bulb, so the plate and
        // filament glows stop at the glass.
        g.reduceClipRegion (l.glass);
        drawInternals (g);

        // Warm light filling the bulb from the filament.
        juce::ColourGradient inner (juce::Colour (0xffff8a33).withAlpha (0.7f * heat), cx, 220.0f,
                                    juce::Colour (0x00ff6a20), cx + 130.0f, 220.0f, true);
        // The radial gradient reaches 130 from the centre, past the bulb's widest 106, so some
        // light is left at the glass on both sides.
        g.setGradientFill (inner);
        g.fillPath (l.glass);

        drawTinted (g, l.plateGlow, ArtPalette::accent.withAlpha (0.9f * heat));
        // The opacity starts at about 0.4, which keeps the filament visible at level 0. The sum
        // would pass 1 above a heat of about 0.87, hence the cap.
        drawTinted (g, l.filamentGlow, hot.withAlpha (juce::jmin (1.0f, 0.35f + 0.75f * heat)));

        g.setColour (hot);
        g.strokePath (l.filament, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // The thin bright core stays invisible until the heat passes 1/6, below which the sum is
        // negative, and is opaque at heat 1.
        g.setColour (hot.brighter (0.5f).withAlpha (juce::jlimit (0.0f, 1.0f, heat * 1.2f - 0.2f)));
        g.strokePath (l.filament, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        drawGrid (g);
    }

    drawGlassFront (g, l.glass, heat);

    // The base's rim catches the glow.
    g.setColour (ArtPalette::accent.withAlpha (0.35f * heat));
    g.fillRect (juce::Rectangle<float> (cx - 60.0f, 348.0f, 120.0f, 2.0f));
}

juce::Image TubeArt::drawStrip()
{
    // Frames are stacked downwards, which makes the image 435 * 128 = 55680 pixels tall.
    auto strip = ArtPrimitives::makeImage (frameWidth, frameHeight * frameCount);
    juce::Graphics g (strip);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        // setOrigin adds to the current origin, so each pass must restore the state or the offsets
        // would pile up. The clip is given in the shifted coordinates and stops a frame from
        // painting into its neighbours.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ 0, frame * frameHeight });
        g.reduceClipRegion (0, 0, frameWidth, frameHeight);
        // Dividing by 127 and not 128 lets the last frame reach a level of exactly 1.
        drawFrame (g, (float) frame / (float) (frameCount - 1));
    }

    return strip;
}
