#pragma once

#include "presets/ModernPresetMenu.h"
#include "presets/PresetCategory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The black veil laid over the editor while the preset menu is open; a click on it closes the menu. */
class DimmedOverlay2 : public juce::Component
{
public:
    DimmedOverlay2() = default;
    ~DimmedOverlay2() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    float alpha = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmedOverlay2)
};

/** The preset browser's clickable bar: the current preset's name and a chevron.

    A press opens the category menu 5 pixels below the bar and dims
    `overlayParent`; a pick, Escape, a click on the veil or a press anywhere
    outside the bar and the menus closes it again. The bar holds no preset
    logic: its owner writes the text and the menu model and handles the pick. */
class ModernPresetSelector : public juce::Component,
                             public juce::Timer
{
public:
    ModernPresetSelector();
    ~ModernPresetSelector() override;

    /** Opens (or opens again) the menu below the bar. */
    void showMenu();

    /** Closes the menu and its preset list and removes the veil; the menu window is kept. */
    void hideMenu();

    /** Called with the id of the preset the user picked. */
    std::function<void (int)> onPresetSelected;
    /** Called once, right after the first opening has created the menu. */
    std::function<void()> onMenuCreated;

    /** The menu window, created at the first opening and kept between openings. */
    std::unique_ptr<ModernPresetMenu> menu;

    juce::String displayText { "Init" };

    std::vector<PresetCategory> categories;
    int currentPresetId = -1;

    /** The component dimmed while the menu is open; not owned, may be null. */
    juce::Component* overlayParent = nullptr;

    /** The veil over `overlayParent` while the menu is open, else null. */
    juce::Component* getOverlay() const noexcept { return overlay.get(); }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    /** Whether the press the timer has just seen began on the bar, the menu or its preset list. */
    bool pressBeganOnMenu (const juce::MouseInputSource& source) const;
    bool isPartOfMenu (const juce::Component& component) const;

    juce::Path chevronPath;
    juce::Font nameFont;
    std::unique_ptr<juce::Component> overlay;
    bool mouseWasDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelector)
};
