/*
 * Wraps an optional content component in a non-opaque window that takes its first size from the
 * content; later resizes stretch the content to fill the window.
 */
#include "presets/CustomDialogWindow.h"

CustomDialogWindow::CustomDialogWindow (juce::Component* contentToOwn)
    : content (contentToOwn)
{
    setOpaque (false);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        // The content must already have its size here, since later changes to it are not followed.
        setSize (content->getWidth(), content->getHeight());
    }
}

CustomDialogWindow::~CustomDialogWindow() = default;

void CustomDialogWindow::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        dragger.startDraggingComponent (this, e);
}

void CustomDialogWindow::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, nullptr);
}

void CustomDialogWindow::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}
