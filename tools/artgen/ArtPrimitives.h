#pragma once

#include <juce_graphics/juce_graphics.h>

// Small drawing helpers shared by every picture: blank images, soft glows and
// shadows, printed legends and panel screws.
namespace ArtPrimitives
{
    // A transparent ARGB image held in memory, drawn by the software renderer.
    juce::Image makeImage (int width, int height);

    // A cleared single-channel image for masks.
    juce::Image makeMask (int width, int height);

    // Blurs a single-channel image in place: three box passes each way,
    // close to a Gaussian of the given radius.
    void blur (juce::Image& mask, int radius);

    // A blurred mask of the shape (filled, or stroked when strokeWidth > 0)
    // covering the area, in the area's coordinates.
    juce::Image makeGlowMask (const juce::Path& shape, juce::Rectangle<int> area,
                              int radius, float strokeWidth = 0.0f);

    // Paints a soft copy of the shape (filled, or stroked when strokeWidth > 0)
    // blurred by the radius, in the colour, clipped to the area.
    void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<int> area,
                   int radius, juce::Colour colour, float strokeWidth = 0.0f);

    // Darkens the inside of the shape along its edges as if it were sunk into
    // the surface, the light coming from above.
    void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, int radius,
                          juce::Colour colour, juce::Point<float> offset);

    // The outline of a line of text with the baseline at y = 0, starting at x = 0.
    juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking = 0.0f);

    // A printed legend whose capitals are centred on the point.
    void drawLegend (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Point<float> centre, juce::Colour colour, float tracking = 0.0f,
                     float shadowAlpha = 0.6f);

    // A legend whose capitals start at the left point (x) and are centred on its y.
    void drawLegendLeft (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                         juce::Point<float> leftCentre, juce::Colour colour, float tracking = 0.0f,
                         float shadowAlpha = 0.6f);

    // A countersunk panel screw.
    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

    // A fixed-seed generator for textures, so every run draws the same grain.
    class Noise
    {
    public:
        explicit Noise (juce::uint32 seed) noexcept : state (seed != 0 ? seed : 0x9e3779b9u) {}

        // Uniform in [0, 1).
        float next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) (state >> 8) * (1.0f / 16777216.0f);
        }

    private:
        juce::uint32 state;
    };
}
