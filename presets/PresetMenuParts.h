#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the category menu and its preset list share: their accent colours, the look
    of their scroll bars, shadows and dot fields, wheel scrolling and the arrow keys' rule. */
namespace PresetMenuParts
{
inline const juce::Colour accentColour { 255, 153, 68 };
inline const juce::Colour heartColour { 255, 107, 107 };
inline const juce::Colour highlightStartColour { 45, 45, 45 };

/** Colours, no auto-hide and the pointing-hand cursor of both lists' scroll bars. */
void styleScrollBar (juce::ScrollBar& scrollBar);

/** Layers of black, from `steps` × `growthPerStep` pixels outside `bounds` inwards, fading out as they grow. */
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int steps, float growthPerStep, float cornerSize);

/** The faint white dots laid out by a fixed seed, so that every paint draws the same field. */
void paintDotField (juce::Graphics& g, int seed, int count, float width, float height, float dotSize, float maxAlpha);

/** A scroll position in whole pixels, ties to even. */
int toPixels (double position);

/** Moves `scrollOffset` by 50 pixels per unit of wheel travel within 0 to `largestOffset`;
    true when it changed. */
bool scrollByWheel (int& scrollOffset, int largestOffset, float deltaY);

/** Up or Down among `count` rows: starts from the selected row, else the hovered one,
    else (Up) the first or (Down) before the first; true when the selection moved,
    which clears the hover. */
bool moveSelection (int& selected, int& hovered, int count, bool down);
} // namespace PresetMenuParts
