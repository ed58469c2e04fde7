#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The bubble that shows a filmstrip knob's value while the knob is dragged.

    It lives as a member of its knob but, while shown, is a child of the knob's
    top-level component, so it is drawn at a fixed pixel size whatever scale the
    editor gives its controls. The knob registers it as a listener of itself. */
class ValuePopup : public juce::BubbleComponent,
                   public juce::Slider::Listener,
                   private juce::Timer
{
public:
    explicit ValuePopup (juce::Slider& owner);
    ~ValuePopup() override;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Adds the bubble to the front of the owner's top-level component, points it
        at the owner and fades it in. */
    void showBesideOwner();

    /** Fades the bubble out and, 150 ms later, takes it off its parent, unless the
        bubble is gone by then or has been shown again in the meantime. */
    void fadeOutAndRemove();

    juce::ComponentAnimator animator;

    static constexpr int fadeMilliseconds = 150;
    static constexpr int contentWidth = 80;
    static constexpr int contentHeight = 30;

private:
    void timerCallback() override; // the removal after the fade

    juce::Slider& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValuePopup)
};
