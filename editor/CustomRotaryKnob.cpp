/*
 * Draws a rotary slider as vector shapes and limits its mouse area to the drawn circle. The mouse
 * handlers keep two flags, pass presses and releases on to the slider, and request a repaint;
 * painting turns the flags into opacities and the slider's value into an angle. Painting and hit
 * testing take their circle from the same helper, so what is seen and what can be pressed stay
 * equal when the bounds change.
 */
#include "editor/CustomRotaryKnob.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 strokeColour = 0xffffffff;
    constexpr float idleAlpha = 0.4f;
    constexpr float activeAlpha = 1.0f;
    constexpr float idleTrackAlpha = 0.08f;
    constexpr float activeTrackAlpha = 0.15f;
    constexpr float thicknessPerRadius = 0.12f;
    constexpr float pointerWidthPerThickness = 0.6f;
    constexpr float pointerLengthPerRadius = 0.35f;

    // The circle the knob draws: the outer edge of its stroke touches the shorter side.
    struct Circle
    {
        juce::Point<float> centre;
        float radius;
    };

    Circle circleIn (juce::Rectangle<float> bounds)
    {
        return { bounds.getCentre(), juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f };
    }

    // Where along its travel the knob is drawn. A value that is not a number (which
    // no control of the editor sets) is drawn at the knob's reset value, or at the
    // start: no path is built from it.
    float drawnProportion (juce::Slider& knob)
    {
        const auto proportion = knob.valueToProportionOfLength (knob.getValue());

        if (std::isfinite (proportion))
            return static_cast<float> (proportion);

        const auto reset = knob.valueToProportionOfLength (knob.getDoubleClickReturnValue());
        // The reset value need not lie inside the slider's range, so its proportion is clamped:
        // 1.3 would be drawn at 1.0.
        return std::isfinite (reset) ? static_cast<float> (juce::jlimit (0.0, 1.0, reset)) : 0.0f;
    }
}

CustomRotaryKnob::CustomRotaryKnob()
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    setRotaryParameters (startAngle, endAngle, true);
}

CustomRotaryKnob::~CustomRotaryKnob() = default;

void CustomRotaryKnob::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void CustomRotaryKnob::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void CustomRotaryKnob::mouseDown (const juce::MouseEvent& e)
{
    // Set before the base call, so that drag-start callbacks made from it already see isDraggedNow
    // as true.
    isDragging = true;
    juce::Slider::mouseDown (e);
    repaint();
}

void CustomRotaryKnob::mouseUp (const juce::MouseEvent& e)
{
    isDragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}

void CustomRotaryKnob::paint (juce::Graphics& g)
{
    const auto circle = circleIn (getLocalBounds().toFloat());
    const auto outerRadius = circle.radius;
    const auto cx = circle.centre.x;
    const auto cy = circle.centre.y;

    const auto rotary = getRotaryParameters();
    const auto start = rotary.startAngleRadians;
    const auto end = rotary.endAngleRadians;

    const auto thickness = outerRadius * thicknessPerRadius;
    // A stroke straddles its centreline, so that line is pulled in by half the thickness: an outer
    // radius of 50 gives thickness 6 and radius 47, and the edge lands on 50.
    const auto radius = outerRadius - thickness * 0.5f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const auto active = isDragging || isHovered;
    const auto alpha = active ? activeAlpha : idleAlpha;
    const auto white = juce::Colour (strokeColour);

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, start, end, true);
    g.setColour (white.withAlpha (active ? activeTrackAlpha : idleTrackAlpha));
    g.strokePath (track, stroke);

    // The slider's own mapping, so a skewed range is honoured.
    const auto proportion = drawnProportion (*this);
    // Both formulas give the same angle; arcMode only changes which side of it is filled. At
    // proportion 0.25 between 1.2 pi and 2.8 pi, each yields 1.6 pi.
    const auto angle = arcMode == 1 ? (1.0f - proportion) * (start - end) + end
                                    : (end - start) * proportion + start;

    juce::Path valueArc;

    if (arcMode == 1)
        valueArc.addCentredArc (cx, cy, radius, radius, 0.0f, angle, end, true);
    else
        valueArc.addCentredArc (cx, cy, radius, radius, 0.0f, start, angle, true);

    g.setColour (white.withAlpha (alpha));
    g.strokePath (valueArc, stroke);

    // Points up from the inner edge of the track towards the centre.
    const auto pointerWidth = thickness * pointerWidthPerThickness;
    juce::Path pointer;
    // Built upright around the origin, so the rotation below turns it about the knob's centre.
    // With thickness 6 and radius 47 it runs from y = -44 to about -27.6.
    pointer.addRectangle (-0.5f * pointerWidth, 0.5f * thickness - radius,
                          pointerWidth, pointerLengthPerRadius * radius);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

bool CustomRotaryKnob::hitTest (int x, int y)
{
    if (! juce::Slider::hitTest (x, y))
        return false;

    const auto circle = circleIn (getLocalBounds().toFloat());
    // Measures from the middle of the pixel, not its corner, which keeps the area symmetric around
    // the centre.
    return circle.centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= circle.radius;
}
