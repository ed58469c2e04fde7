#pragma once

#include "editor/FilmstripToggleButton.h"

/** The Thrust routing toggle, drawn from a two-frame strip the other way round
    from FilmstripButton: the lower frame while off, the upper frame while on. */
class PrePostButton : public FilmstripToggleButton
{
public:
    /** Sizes itself to one frame when the image is valid. */
    explicit PrePostButton (const juce::Image& filmstrip);
    ~PrePostButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrePostButton)
};
