/*
 * Drawing and input helpers that keep no state: callers pass in the scroll offset, selection and
 * hover row, which are changed in place.
 */
#include "presets/PresetMenuParts.h"

#include <cmath>

namespace PresetMenuParts
{
void styleScrollBar (juce::ScrollBar& scrollBar)
{
    scrollBar.setAutoHide (false);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (26, 26, 26).withAlpha (0.5f));
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha (0.7f));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (42, 42, 42).withAlpha (0.8f));
    scrollBar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Paints from the outermost, fully transparent layer inwards to alpha 0.35, so the layers add up
// towards the middle. `steps` must be above zero, as the fade divides by it.
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int steps, float growthPerStep, float cornerSize)
{
    for (int i = steps; i >= 0; --i)
    {
        const auto fade = 1.0f - (float) i / (float) steps;
        g.setColour (juce::Colours::black.withAlpha (0.35f * fade * fade));
        g.fillRoundedRectangle (bounds.expanded ((float) i * growthPerStep), cornerSize);
    }
}

// The same seed gives the same dots on each repaint, so the pattern does not flicker.
void paintDotField (juce::Graphics& g, int seed, int count, float width, float height, float dotSize, float maxAlpha)
{
    juce::Random random (seed);

    for (int i = 0; i < count; ++i)
    {
        const auto x = random.nextFloat() * width;
        const auto y = random.nextFloat() * height;
        const auto a = random.nextFloat() * maxAlpha;
        g.setColour (juce::Colours::white.withAlpha (a));
        g.fillEllipse (x, y, dotSize, dotSize);
    }
}

// Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2.
int toPixels (double position)
{
    return (int) std::nearbyint (position);
}

bool scrollByWheel (int& scrollOffset, int largestOffset, float deltaY)
{
    constexpr double pixelsPerUnit = 50.0;

    if (largestOffset <= 0)
        return false;

    // From offset 100, a delta of 0.5 gives 75; the result is held between 0 and the largest
    // offset.
    const auto target = juce::jlimit (0.0, (double) largestOffset, (double) scrollOffset - pixelsPerUnit * (double) deltaY);

    if (target == (double) scrollOffset)
        return false;

    scrollOffset = toPixels (target);
    return true;
}

bool moveSelection (int& selected, int& hovered, int count, bool down)
{
    // Starts from the selection, else the hovered row. With neither, down begins at -1 and reaches
    // row 0, while up stays at 0 and returns false.
    const auto start = selected >= 0 ? selected : (hovered >= 0 ? hovered : (down ? -1 : 0));
    selected = start;

    if (down ? start >= count - 1 : start <= 0)
        return false;

    selected = start + (down ? 1 : -1);
    hovered = -1;
    return true;
}
} // namespace PresetMenuParts
