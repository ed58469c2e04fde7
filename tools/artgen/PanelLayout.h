#pragma once

#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

// The art's own geometry around the editor's layout table: the panel art is
// drawn around the editor's rectangles, so a well, a scale or a label lines up
// with the control that the editor places over it.
namespace PanelLayout
{
    using EditorLayout::designWidth;
    using EditorLayout::designHeight;
    using EditorLayout::headerHeight;
    using EditorLayout::footerHeight;
    constexpr int panelWidth = EditorLayout::backgroundWidth;
    constexpr int panelHeight = EditorLayout::backgroundHeight;

    // Short names for the editor's control rectangles (window design pixels).
    inline const juce::Rectangle<int>& spatial = EditorLayout::spatialKnob;
    inline const juce::Rectangle<int>& input = EditorLayout::inputKnob;
    inline const juce::Rectangle<int>& drive = EditorLayout::driveKnob;
    inline const juce::Rectangle<int>& tone = EditorLayout::toneKnob;
    inline const juce::Rectangle<int>& thrust = EditorLayout::thrustKnob;
    inline const juce::Rectangle<int>& output = EditorLayout::outputKnob;
    inline const juce::Rectangle<int>& modelA = EditorLayout::modelAButton;
    inline const juce::Rectangle<int>& modelB = EditorLayout::modelBButton;
    inline const juce::Rectangle<int>& modelC = EditorLayout::modelCButton;
    inline const juce::Rectangle<int>& pultec = EditorLayout::pultecButton;
    inline const juce::Rectangle<int>& presence = EditorLayout::presenceButton;
    inline const juce::Rectangle<int>& lofiWarm = EditorLayout::lofiWarmButton;
    inline const juce::Rectangle<int>& prePost = EditorLayout::prePostButton;
    inline const juce::Rectangle<int>& tube = EditorLayout::tubeGlow;
    inline const juce::Rectangle<int>& about = EditorLayout::aboutButton;
    inline const juce::Rectangle<int>& statusLine = EditorLayout::statusLabel;
    inline const juce::Rectangle<int>& infoButton = EditorLayout::infoButton;

    // The panel image starts under the header band.
    inline juce::Rectangle<float> onPanel (juce::Rectangle<int> r)
    {
        return r.translated (0, -headerHeight).toFloat();
    }

    inline juce::Point<float> centreOnPanel (juce::Rectangle<int> r)
    {
        return onPanel (r).getCentre();
    }

    // Knob radii in design pixels, shared by the strip (ring and body), the
    // panel (scale) and the editor (where a knob takes a press), so the engraved
    // ticks sit just outside the lit ring.
    using EditorLayout::KnobRadii;
    using EditorLayout::largeKnob;
    using EditorLayout::smallKnob;

    // A knob sweeps 270 degrees, clockwise from 12 o'clock as JUCE counts.
    constexpr float knobStartAngle = -0.75f * juce::MathConstants<float>::pi;
    constexpr float knobEndAngle = 0.75f * juce::MathConstants<float>::pi;

    // The mode buttons' caps sit on a common row with even spacing, each inside
    // its own control rectangle; the panel draws a matching well around each.
    constexpr float capWidth = 92.0f;
    constexpr float capHeight = 88.0f;
    constexpr float capRowY = 1068.0f; // panel pixels
    inline constexpr float modelCapX[] { 900.0f, 1070.0f, 1240.0f };
    inline constexpr float toneCapX[] { 2610.0f, 2777.0f, 2944.0f };

    inline juce::Rectangle<float> capOnPanel (float centreX)
    {
        return juce::Rectangle<float> (capWidth, capHeight).withCentre ({ centreX, capRowY });
    }

    // The strip windows: the part of the Spatial and Thrust strips that the
    // panel leaves open.
    constexpr float windowInset = EditorLayout::stripWindowInset;
    constexpr float windowCorner = EditorLayout::stripWindowCorner;

    inline juce::Rectangle<float> windowOnPanel (juce::Rectangle<int> strip)
    {
        return onPanel (strip).reduced (windowInset);
    }

    // The pre/post switch face inside its rectangle.
    constexpr float switchInset = 10.0f;

    // The tube bay: the recess behind the glass.
    inline juce::Rectangle<float> tubeBayOnPanel()
    {
        return onPanel (tube).expanded (12.0f, 14.0f).withTrimmedBottom (-6.0f);
    }

    // Labels share one baseline row above the controls.
    constexpr float topLabelY = 222.0f;
    constexpr float lowerLabelY = 712.0f;
}
