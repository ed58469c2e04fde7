#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A toggle drawn from a two-frame strip: the upper frame while off, the lower
    frame while on. Used for the model and tone-mode buttons. */
class FilmstripButton : public juce::ToggleButton
{
public:
    /** Sizes itself to one frame when the image is valid. */
    explicit FilmstripButton (const juce::Image& filmstrip);
    ~FilmstripButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

private:
    juce::Image filmstrip;
    int frameHeight = 0;
    int frameWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripButton)
};
