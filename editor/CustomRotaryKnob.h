#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The vector knob of MIX, HPF and LPF: a faint track, a value arc and a pointer,
    drawn brighter while the mouse is over the knob or drags it. */
class CustomRotaryKnob : public juce::Slider
{
public:
    /** A rotary vertical-drag slider without a text box, turning from 1.2 pi to 2.8 pi. */
    CustomRotaryKnob();
    ~CustomRotaryKnob() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Takes a press, and counts the mouse as over the knob, only inside the circle
        it draws: the rectangles of neighbouring knobs overlap. */
    bool hitTest (int x, int y) override;

    /** 0: the value arc runs from the start angle to the value; 1: from the value to the end angle. */
    int arcMode = 0;

    bool isHoveredNow() const noexcept { return isHovered; }
    bool isDraggedNow() const noexcept { return isDragging; }

    static constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
    static constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

private:
    bool isHovered = false;
    bool isDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomRotaryKnob)
};
