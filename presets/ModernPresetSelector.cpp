#include "presets/ModernPresetSelector.h"

namespace
{
    const juce::Colour barColour { 30, 30, 30 };

    constexpr float overlayAlpha = 0.6f;
    constexpr int menuGap = 5;
    constexpr int outsideClickCheckMs = 50;
}

//==============================================================================
void DimmedOverlay2::mouseDown (const juce::MouseEvent&)
{
    // The click usually closes the menu, which deletes this overlay and its callback with it.
    if (auto callback = onClick)
        callback();
}

void DimmedOverlay2::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (alpha));
}

//==============================================================================
ModernPresetSelector::ModernPresetSelector()
    : nameFont (55.0f)
{
    chevronPath.startNewSubPath (0.0f, 0.0f);
    chevronPath.lineTo (20.0f, 12.0f);
    chevronPath.lineTo (40.0f, 0.0f);
}

ModernPresetSelector::~ModernPresetSelector()
{
    stopTimer();
    hideMenu();
}

void ModernPresetSelector::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (barColour);

    g.setFont (nameFont);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (displayText, 40, 0, juce::jmin (juce::jmax (w - 40, 0), w - 70), h,
                juce::Justification::centredLeft, true);

    const juce::Rectangle<float> chevronArea ((float) (w - 95), (float) (h / 2 - 6), 40.0f, 12.0f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.strokePath (chevronPath, juce::PathStrokeType (2.5f),
                  chevronPath.getTransformToScaleToFit (chevronArea, true, juce::Justification::centred));
}

void ModernPresetSelector::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void ModernPresetSelector::showMenu()
{
    if (overlayParent != nullptr)
    {
        auto veil = std::make_unique<DimmedOverlay2>();
        veil->alpha = overlayAlpha;
        veil->setInterceptsMouseClicks (true, false);
        veil->setAlwaysOnTop (true);
        veil->setBounds (overlayParent->getLocalBounds());
        veil->onClick = [this] { hideMenu(); };
        overlay = std::move (veil);
        overlayParent->addAndMakeVisible (*overlay);
    }

    if (menu == nullptr)
    {
        menu = std::make_unique<ModernPresetMenu>();
        menu->onDismiss = [this] { hideMenu(); };

        if (onMenuCreated != nullptr)
            onMenuCreated();
    }

    juce::Component::SafePointer<ModernPresetSelector> safeThis (this);
    menu->setOnPresetSelected ([safeThis] (int id)
    {
        if (safeThis == nullptr)
            return;

        if (safeThis->onPresetSelected != nullptr)
        {
            auto callback = safeThis->onPresetSelected;
            callback (id);
        }

        if (safeThis != nullptr)
            safeThis->hideMenu();
    });

    menu->setCategories (categories, currentPresetId);
    menu->autoExpandCurrentCategory();

    const auto r = getScreenBounds();

    if (! menu->isOnDesktop())
        menu->addToDesktop (juce::ComponentPeer::windowIsTemporary);

    menu->setVisible (true);
    menu->setTopLeftPosition (r.getX(), r.getBottom() + menuGap);
    menu->setAlwaysOnTop (true);
    menu->toFront (true);

    juce::Component::SafePointer<ModernPresetMenu> safeMenu (menu.get());
    juce::MessageManager::callAsync ([safeMenu]
    {
        if (safeMenu == nullptr || ! safeMenu->isVisible())
            return;

        safeMenu->grabKeyboardFocus();

        if (safeMenu == nullptr)
            return;

        safeMenu->updateMouseCursor();

        if (safeMenu->getHoveredRow() < 0)
            safeMenu->focusGained (juce::Component::focusChangedDirectly);
    });

    startTimer (outsideClickCheckMs);
}

void ModernPresetSelector::hideMenu()
{
    stopTimer();
    overlay.reset();

    if (menu != nullptr && menu->isVisible())
    {
        if (auto* list = menu->subMenu.get(); list != nullptr && list->isVisible())
        {
            list->setVisible (false);
            list->removeFromDesktop();
        }

        menu->openRow = -1;
        menu->repaint();
        menu->setVisible (false);
        menu->removeFromDesktop();
    }
}

void ModernPresetSelector::timerCallback()
{
    if (menu == nullptr || ! menu->isVisible())
    {
        stopTimer();
        return;
    }

    // A press on another application's window never reaches the framework's
    // mouse source, so the pointer's real button state is asked for as well.
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    const auto isDown = source.isDragging()
                     || source.getCurrentModifiers().isAnyMouseButtonDown()
                     || juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();

    if (isDown && ! mouseWasDown && ! pressBeganOnMenu (source))
        hideMenu();

    mouseWasDown = isDown;
}

bool ModernPresetSelector::pressBeganOnMenu (const juce::MouseInputSource& source) const
{
    // Where the press began decides, not where the windows are now: a press on a heart
    // can add or remove the "Favorites" row, which moves the preset list away from the
    // pointer while the button is still down. The framework keeps the component a press
    // began on for as long as the press lasts.
    if (source.isDragging())
        if (auto* pressed = source.getComponentUnderMouse())
            return isPartOfMenu (*pressed);

    // A press the framework has not seen (on another application's window, or not yet
    // dispatched) has moved nothing yet, so the pointer's place tells where it began.
    const auto position = juce::Desktop::getMousePosition();
    auto inside = menu->getScreenBounds().contains (position) || getScreenBounds().contains (position);

    if (auto* list = menu->subMenu.get(); list != nullptr && list->isVisible())
        inside = inside || list->getScreenBounds().contains (position);

    return inside;
}

bool ModernPresetSelector::isPartOfMenu (const juce::Component& component) const
{
    const auto isWithin = [&component] (const juce::Component* window)
    {
        return window != nullptr && (window == &component || window->isParentOf (&component));
    };

    return isWithin (this) || isWithin (menu.get()) || (menu != nullptr && isWithin (menu->subMenu.get()));
}
