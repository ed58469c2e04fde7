#pragma once

#include "editor/ValuePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the two image knobs share: one frame of a strip chosen linearly by the value,
    hover callbacks, an optional text for values, and a value bubble while dragged.
    FilmstripSlider and FilmstripSlider2 differ only in the scale they draw at. */
class FilmstripKnob : public juce::Slider
{
public:
    ~FilmstripKnob() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String getTextFromValue (double value) override;

    /** Takes a press, and counts the mouse as over the knob, only inside the hit area. */
    bool hitTest (int x, int y) override;

    /** The shape that takes presses, given around the middle of the knob's rectangle
        in its own coordinates: the face the knob shows, so that a neighbour whose
        rectangle overlaps this one keeps the presses on its own face. Empty (as at
        construction): the whole rectangle. */
    void setHitArea (const juce::Path& aroundMiddle);

    /** Draws the frame for the current value at (0, 0) of g. */
    void drawCurrentFrame (juce::Graphics& g);

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<juce::String (double)> textFromValue;

    /** The knob's own paint draws nothing; the owner calls drawCurrentFrame. */
    bool paintedByOwner = false;

    /** A press shows the value bubble only while this is set. */
    bool valuePopupEnabled = true;

protected:
    /** Sizes itself to one frame when the image is valid and numFrames is positive;
        frames are drawn at drawScale times their size. */
    FilmstripKnob (const juce::Image& filmstrip, int numFrames, int drawScale);

private:
    juce::Image filmstrip;
    int numFrames = 0;
    int frameHeight = 0;
    int frameWidth = 0;
    const int drawScale;
    juce::Path hitArea;

    // Last, so that it goes first: the bubble leaves its parent before the strip is released.
    ValuePopup valuePopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripKnob)
};
