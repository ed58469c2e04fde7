#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A borderless desktop window that owns one content component and takes its size.
    A left-button press on the window itself drags it. */
class CustomDialogWindow : public juce::Component
{
public:
    /** Takes ownership of the content (which may be null). */
    explicit CustomDialogWindow (juce::Component* content);
    ~CustomDialogWindow() override;

    juce::Component* getContent() const noexcept { return content.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void resized() override;

private:
    std::unique_ptr<juce::Component> content;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomDialogWindow)
};
