#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain window on the (virtual) desktop for the editor's controls, driven
    through its peer's own mouse path, as the window system would drive it. */
class ControlTestWindow : public juce::Component
{
public:
    /** Windows go at (100, 100) unless told otherwise; a test that moves the real
        pointer should put its window where no other test's window lies, since
        tests may run side by side on one display. */
    ControlTestWindow (int width, int height, juce::Point<int> position = { 100, 100 })
    {
        setOpaque (true);
        setBounds (position.x, position.y, width, height);
        addToDesktop (0);
        setVisible (true);
    }

    ~ControlTestWindow() override
    {
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    void moveTo (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        send (p, mods);
    }

    /** A press that starts a new gesture: it never counts as a double click. */
    void press (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        eventTime += 1000;
        send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        send (p, mods.withoutMouseButtons());
    }

    void click (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        press (p, mods);
        release (p, mods);
    }

    /** Two clicks in quick succession; the second press has a click count of 2.
        Ends with the second button still down. */
    void doubleClickPress (juce::Point<float> p)
    {
        click (p);
        send (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    /** Takes the pointer off every component, so that no hover carries over. */
    void leave()
    {
        send ({ -50.0f, -50.0f }, {});
    }

    /** Puts the real pointer at p, for code that asks where the pointer is rather
        than following events, and lets the window system's own events for the
        move arrive before anything else happens. */
    void pointAt (juce::Point<float> p)
    {
        juce::Desktop::setMousePosition (localPointToGlobal (p).roundToInt());
        pump (100);
        moveTo (p);
    }

    static void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        eventTime += 20;

        // The window system reports the keyboard modifiers with each event; the
        // mouse event takes them from here.
        juce::ModifierKeys::currentModifiers = mods;

        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventTime);
    }

    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
