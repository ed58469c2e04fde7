#pragma once

// Drives real windows under the test display through JUCE's own mouse and key paths,
// finds children by type or text, and saves snapshots for a person to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace juce
{
// The framework's own step of the message loop (what runDispatchLoopUntil repeats): it
// handles what is pending and, asked to, returns false at once when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace WindowDriver
{
/** The time of the next synthetic event: 20 ms after the last one, or a second after it
    for a press that starts a new gesture, so that no two presses make a double click
    unless they are meant to. */
inline juce::int64 nextEventTime (bool startsGesture)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += startsGesture ? 1000 : 20;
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

/** Sends one mouse event through the window's peer, at a point in the component's coordinates.
    The display's pointer is moved there first, since the framework reads the live pointer
    position for hover and window drags, and the display's own events for the move then agree
    with this one. The modifiers (buttons and keys) become the framework's current ones, as the
    window system reports them with each event. A press after a release starts a new gesture
    unless it is the second click of a double click. */
inline void mouseEvent (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods,
                        bool secondClick = false)
{
    static juce::ModifierKeys lastMods;
    const auto startsGesture = mods.isAnyMouseButtonDown() && ! lastMods.isAnyMouseButtonDown() && ! secondClick;
    lastMods = mods;

    auto& peer = peerOf (component);
    const auto position = inPeer (component, local);
    juce::Desktop::setMousePosition (peer.localToGlobal (position).roundToInt());
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           nextEventTime (startsGesture));
}

/** Puts the display's pointer at a point of the component and runs the message loop (at most
    200 ms) until the framework has taken in the display's own event for the move. Use it before
    a press that stays held while the message loop runs: the press then finds the pointer where
    it is pressed and no event of the display's left over from earlier moves. Such an event,
    arriving while the press is held, can make the framework look at the real buttons (none are
    down, once anything has asked the framework for the live modifier keys) and end the press. */
inline void settlePointer (juce::Component& component, juce::Point<int> local)
{
    struct MoveWatcher : public juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& e) override { note (e); }
        void mouseEnter (const juce::MouseEvent& e) override { note (e); }
        void note (const juce::MouseEvent& e) { seen = seen || e.getScreenPosition() == target; }

        juce::Point<int> target;
        bool seen = false;
    };

    auto& peer = peerOf (component);
    MoveWatcher watcher;
    watcher.target = peer.localToGlobal (inPeer (component, local)).roundToInt();

    // A warp to where the pointer already is makes no event: step off by a pixel first.
    juce::Desktop::setMousePosition (watcher.target + juce::Point<int> (1, 0));
    juce::Desktop::getInstance().addGlobalMouseListener (&watcher);
    juce::Desktop::setMousePosition (watcher.target);
    juce::Desktop::getMousePosition(); // a round trip: the display has made its events

    const auto end = juce::Time::getMillisecondCounter() + 200;

    while (! watcher.seen && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    juce::Desktop::getInstance().removeGlobalMouseListener (&watcher);
}

inline void moveMouse (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    mouseEvent (component, local, mods.withoutMouseButtons());
}

/** A left-button press that starts a new gesture: it never counts as a double click. */
inline void press (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    mouseEvent (component, local, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
}

/** Moves the pointer with the left button held. */
inline void dragTo (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    mouseEvent (component, local, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
}

inline void release (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    mouseEvent (component, local, mods.withoutMouseButtons());
}

inline void click (juce::Component& component, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    moveMouse (component, local, mods);
    press (component, local, mods);
    release (component, local, mods);
}

inline void click (juce::Component& component)
{
    click (component, component.getLocalBounds().getCentre());
}

/** Two clicks in quick succession: the second press has a click count of 2. Ends with
    the second press still held. */
inline void doubleClickPress (juce::Component& component, juce::Point<int> local)
{
    click (component, local);
    mouseEvent (component, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true);
}

/** Press at `from`, one drag event at `to`, release there; both points in the component's coordinates. */
inline void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
{
    moveMouse (component, from);
    press (component, from);
    dragTo (component, to);
    release (component, to);
}

/** Takes the pointer off the component's window, so that no hover carries over. */
inline void moveAway (juce::Component& anyInWindow)
{
    moveMouse (peerOf (anyInWindow).getComponent(), { -50, -50 });
}

/** Pumps the message loop for the given time, so that timers and deferred steps run. */
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Puts the display's pointer at the point and lets the display's own events for the move
    arrive before the framework hears of it, for code that asks where the pointer is rather
    than following events. */
inline void pointAt (juce::Component& component, juce::Point<int> local)
{
    juce::Desktop::setMousePosition (component.localPointToGlobal (local));
    pump (100);
    moveMouse (component, local);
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

/** Runs the message loop until nothing is pending (the loop would sleep until the next
    timer tick or window event) or the time is up; whether it went idle. A component that
    keeps scheduling updates for itself never lets it. */
inline bool runUntilIdle (int limitMs = 1000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return true;

    return false;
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
                           {}, juce::MouseInputSource::defaultPressure, 0.0f, nextEventTime (false));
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
        // The display's pointer may still stand where an earlier test left it; a window
        // appearing under it would hear of a hover that no test step made.
        juce::Desktop::setMousePosition (juce::Point<int> (juce::jmax (0, screenBounds.getX() - 50),
                                                           juce::jmax (0, screenBounds.getY() - 50)));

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
