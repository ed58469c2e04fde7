#pragma once

#include "presets/PresetCategory.h"
#include "presets/PresetSubMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class FavoritesManager;

/** The category menu that opens below the preset selector bar.

    A temporary, always-on-top desktop window 270 pixels wide with the heading
    "CATEGORIES" and one row per category. Opening a row shows that category's
    presets in the owned preset list beside it; a choice there is reported as a
    preset id. Driven by mouse, wheel, scroll bar and arrow keys. */
class ModernPresetMenu : public juce::Component,
                         public juce::ScrollBar::Listener
{
public:
    ModernPresetMenu();
    ~ModernPresetMenu() override;

    /** Takes the rows and the current id, sizes the menu for them and clears
        hover, selection, open row and scrolling. */
    void setCategories (const std::vector<PresetCategory>& rows, int currentPresetId);

    /** Replaces the rows while the menu stays open, as a change of the favourites does: the
        menu is sized for the new rows and its preset list shows `rowToOpen` (kept on the
        screen, so that a press held on it goes on), or closes when that row does not exist. */
    void replaceCategories (const std::vector<PresetCategory>& rows, int currentPresetId, int rowToOpen);

    /** Selects the row holding the current preset and opens its presets in a deferred step. */
    void autoExpandCurrentCategory();

    /** Keeps the callback and lets a choice in the preset list reach it. */
    void setOnPresetSelected (std::function<void (int)> callback);

    /** Fills the preset list with the row's presets and shows it beside the row. */
    void showSubMenu (int row);

    int getHoveredRow() const noexcept         { return hoveredRow; }
    int getSelectedRow() const noexcept        { return selectedRow; }
    int getScrollOffset() const noexcept       { return scrollOffset; }
    bool isScrollBarShown() const noexcept     { return scrollBar.isVisible(); }

    /** Asks the owner to close the whole menu. */
    std::function<void()> onDismiss;

    /** The preset list window; lives as long as the menu. */
    std::unique_ptr<PresetSubMenu> subMenu;

    std::vector<PresetCategory> categories;
    int currentPresetId = -1;

    /** The row whose preset list is open, -1 for none. */
    int openRow = -1;

    /** Asked for the items' marks; not owned, may be null. */
    FavoritesManager* favoritesManager = nullptr;

    static constexpr int menuWidth = 270;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

private:
    void hideSubMenu();
    void positionSubMenu (int row);
    void ensureRowVisible (int row);
    void updateScrollBar();
    int rowAt (int localY) const;
    int heightFor (int rows) const noexcept;
    bool rowHasPresets (int row) const;
    int numRows() const noexcept { return (int) categories.size(); }

    int hoveredRow = -1;
    int selectedRow = -1;
    juce::Font font;
    std::function<void (int)> onPresetSelected;
    const int headerHeight = 36;
    const int rowHeight = 38;
    const int margin = 7;
    const int maxHeight = 350;
    bool ignoreNextMouseMove = false;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetMenu)
};
