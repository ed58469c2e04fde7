#pragma once

#include "editor/FilmstripToggleButton.h"

/** A toggle drawn from a two-frame strip: the upper frame while off, the lower
    frame while on. Used for the model and tone-mode buttons. */
class FilmstripButton : public FilmstripToggleButton
{
public:
    /** Sizes itself to one frame when the image is valid. */
    explicit FilmstripButton (const juce::Image& filmstrip);
    ~FilmstripButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripButton)
};
