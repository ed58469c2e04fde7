#include "editor/TooltipMouseListener.h"

TooltipMouseListener::TooltipMouseListener (StatusTextSetter setStatusText, juce::String helpText)
    : editor (std::move (setStatusText)),
      text (std::move (helpText))
{
}

TooltipMouseListener::~TooltipMouseListener() = default;

void TooltipMouseListener::mouseEnter (const juce::MouseEvent&)
{
    if (editor)
        editor (text);
}

void TooltipMouseListener::mouseExit (const juce::MouseEvent&)
{
    // An empty text brings back the status line's default line.
    if (editor)
        editor ({});
}
