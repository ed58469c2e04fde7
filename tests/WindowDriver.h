#pragma once

// Drives real windows under the test display through JUCE's own mouse and key paths,
// finds children by type or text, and saves snapshots for a person to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace WindowDriver
{
/** Event times far enough apart that no two presses make a double click. */
inline juce::int64 nextEventTime()
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000;
    return time;
}

inline juce::ComponentPeer& peerOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);
    return *peer;
}

/** A point of the component in the coordinates of its window. */
inline juce::Point<float> inPeer (juce::Component& component, juce::Point<int> local)
{
    auto& peerComponent = peerOf (component).getComponent();
    return peerComponent.getLocalPoint (&component, local).toFloat();
}

/** Sends one mouse event through the window's peer. The display's pointer is moved there
    first, since the framework reads the live pointer position for hover and window drags. */
inline void mouseEvent (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods)
{
    auto& peer = peerOf (component);
    const auto position = inPeer (component, local);
    juce::Desktop::setMousePosition (peer.localToGlobal (position).roundToInt());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                           juce::MouseInputSource::defaultPressure, 0.0f, nextEventTime());
}

inline void moveMouse (juce::Component& component, juce::Point<int> local)
{
    mouseEvent (component, local, {});
}

inline void click (juce::Component& component, juce::Point<int> local)
{
    moveMouse (component, local);
    mouseEvent (component, local, juce::ModifierKeys::leftButtonModifier);
    mouseEvent (component, local, {});
}

inline void click (juce::Component& component)
{
    click (component, component.getLocalBounds().getCentre());
}

/** Press at `from`, one drag event at `to`, release there; both points in the component's coordinates. */
inline void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
{
    moveMouse (component, from);
    mouseEvent (component, from, juce::ModifierKeys::leftButtonModifier);
    mouseEvent (component, to, juce::ModifierKeys::leftButtonModifier);
    mouseEvent (component, to, {});
}

inline bool pressKey (juce::Component& anyInWindow, const juce::KeyPress& key)
{
    return peerOf (anyInWindow).handleKeyPress (key);
}

inline void typeText (juce::Component& anyInWindow, const juce::String& text)
{
    for (auto character : text)
        pressKey (anyInWindow, juce::KeyPress (static_cast<int> (character), {}, character));
}

template <typename Type>
Type* findChild (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;

        if (auto* found = findChild<Type> (*child))
            return found;
    }

    return nullptr;
}

inline juce::TextButton* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

inline juce::Label* findLabel (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;

    return nullptr;
}

/** Pumps the message loop for the given time, so that timers and deferred steps run. */
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps the message loop until the condition holds or the time is up; whether it came to hold. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pump (10);
    }

    return true;
}

/** Sends the release of a press whose window left the desktop to a stand-in window at that
    screen point, so that the framework does not take the button as still held. */
inline void releaseWhereAWindowWent (juce::Point<int> screen)
{
    juce::Component below;
    below.setBounds (screen.x - 5, screen.y - 5, 10, 10);
    below.addToDesktop (0);
    auto& peer = peerOf (below);
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, below.getLocalPoint (nullptr, screen).toFloat(),
                           {}, juce::MouseInputSource::defaultPressure, 0.0f, nextEventTime());
}

/** Writes the image as a PNG into the folder named by ZELVARON_SNAPSHOT_DIR, when it is set. */
inline void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZELVARON_SNAPSHOT_DIR", {});

    if (folder.isEmpty())
        return;

    juce::File directory (folder);
    directory.createDirectory();
    auto file = directory.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
}

/** A plain dark window standing in for the plug-in's editor on the desktop. */
class TestWindow : public juce::Component
{
public:
    TestWindow (juce::Rectangle<int> screenBounds, juce::Colour fill = juce::Colour (0xff607080))
        : colour (fill)
    {
        setOpaque (true);
        setWantsKeyboardFocus (true);
        setBounds (screenBounds);
        setVisible (true);
        addToDesktop (0);
        toFront (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keysReceived.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> keysReceived;

private:
    juce::Colour colour;
};
} // namespace WindowDriver
