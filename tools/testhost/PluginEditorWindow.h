#pragma once

#include "tools/testhost/WindowPixelReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's top-level window holding a plug-in's own editor, as a DAW opens
    it: the plug-in's view is attached to this window on the desktop. The
    window owns the editor and deletes it, before itself, when it goes; the
    plug-in instance must outlive the window. */
class PluginEditorWindow : public juce::DocumentWindow
{
public:
    /** Opens the instance's editor at the given top-left screen position.
        hasEditor() tells whether the plug-in gave one. */
    PluginEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft);
    ~PluginEditorWindow() override;

    bool hasEditor() const;

    /** Asks the plug-in for a new width at the current aspect ratio; the
        plug-in's own size constraints have the last word. */
    void setEditorWidth (int width);

    /** Imposes a size on the plug-in's view past its own size constraints, as
        a host does whose window manager resizes the plug-in's window without
        asking it: the view's native window is resized, and the plug-in only
        hears of it. The window keeps that size from then on. False when the
        plug-in's view has no native window to resize. */
    bool forceViewSize (int width, int height);

    /** The plug-in's view's area in screen pixels. */
    juce::Rectangle<int> getEditorScreenBounds() const;

    /** The window's pixels as the display shows them, the plug-in's own view
        included: brings the window to the front, lets it repaint, reads its
        area of the screen. Invalid when the window is not wholly on the screen. */
    juce::Image capturePixels();

    void closeButtonPressed() override;

private:
    class ViewHolder;
    ViewHolder* holder = nullptr; // the window's content, which owns the editor
    std::unique_ptr<WindowPixelReader> pixelReader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorWindow)
};
