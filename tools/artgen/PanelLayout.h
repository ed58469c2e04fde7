#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts every picture, in design pixels of the 3818 x 1835
// window. The panel art is drawn around these rectangles, so a well, a scale or
// a label lines up with the control that the editor places over it.
namespace PanelLayout
{
    constexpr int designWidth = 3818;
    constexpr int designHeight = 1835;
    constexpr int headerHeight = 300;
    constexpr int footerHeight = 225;
    constexpr int panelWidth = 3818;
    constexpr int panelHeight = 1310;

    // Control rectangles as the editor lays them out (window design pixels).
    inline const juce::Rectangle<int> spatial     { 143, 574, 641, 168 };
    inline const juce::Rectangle<int> input       { 278, 1094, 371, 379 };
    inline const juce::Rectangle<int> drive       { 755, 660, 624, 608 };
    inline const juce::Rectangle<int> tone        { 2446, 646, 634, 628 };
    inline const juce::Rectangle<int> thrust      { 3057, 580, 644, 170 };
    inline const juce::Rectangle<int> output      { 3177, 1104, 342, 358 };
    inline const juce::Rectangle<int> modelA      { 840, 1306, 110, 123 };
    inline const juce::Rectangle<int> modelB      { 1021, 1316, 106, 111 };
    inline const juce::Rectangle<int> modelC      { 1184, 1315, 114, 109 };
    inline const juce::Rectangle<int> pultec      { 2554, 1313, 111, 115 };
    inline const juce::Rectangle<int> presence    { 2724, 1319, 105, 102 };
    inline const juce::Rectangle<int> lofiWarm    { 2889, 1315, 109, 109 };
    inline const juce::Rectangle<int> prePost     { 3224, 797, 248, 159 };
    inline const juce::Rectangle<int> tube        { 1482, 509, 854, 870 };
    inline const juce::Rectangle<int> about       { 57, 69, 243, 162 };
    inline const juce::Rectangle<int> statusLine  { 410, 1620, 2743, 205 };
    inline const juce::Rectangle<int> infoButton  { 190, 1682, 200, 80 };
    inline const juce::Rectangle<int> bypassButton { 2970, 1682, 200, 80 };

    // The panel image starts under the header band.
    inline juce::Rectangle<float> onPanel (juce::Rectangle<int> r)
    {
        return r.translated (0, -headerHeight).toFloat();
    }

    inline juce::Point<float> centreOnPanel (juce::Rectangle<int> r)
    {
        return onPanel (r).getCentre();
    }

    // Knob radii in design pixels, shared by the strip (ring and body) and the
    // panel (scale), so the engraved ticks sit just outside the lit ring.
    struct KnobRadii
    {
        float body;
        float ring;
        float ringWidth;
        float scaleInner;
        float scaleOuter;
        float numerals;
    };

    inline constexpr KnobRadii largeKnob { 200.0f, 250.0f, 20.0f, 284.0f, 304.0f, 338.0f };
    inline constexpr KnobRadii smallKnob { 118.0f, 145.0f, 14.0f, 167.0f, 183.0f, 211.0f };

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
    constexpr float windowInset = 16.0f;
    constexpr float windowCorner = 16.0f;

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
