#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <type_traits>
#include <utility>

/** Puts a control's help text into the editor's status line while the mouse is
    over the control, and asks for the default line when it leaves. The owner
    registers it with addMouseListener (&listener, false) on the control. */
class TooltipMouseListener : public juce::MouseListener
{
public:
    using StatusTextSetter = std::function<void (const juce::String&)>;

    /** Reports through the given function; an empty function reports nothing. */
    TooltipMouseListener (StatusTextSetter setStatusText, juce::String text);

    /** Reports through owner.setStatusText (const juce::String&). The editor must
        outlive the listener, as it does when the listener is one of its members. */
    template <typename Editor,
              typename = decltype (std::declval<Editor&>().setStatusText (std::declval<const juce::String&>()))>
    TooltipMouseListener (Editor& owner, juce::String helpText)
        : TooltipMouseListener ([&owner] (const juce::String& t) { owner.setStatusText (t); }, std::move (helpText))
    {
    }

    ~TooltipMouseListener() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    const juce::String& getText() const noexcept { return text; }

private:
    StatusTextSetter editor;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipMouseListener)
};
