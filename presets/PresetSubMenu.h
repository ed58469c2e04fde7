#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class FavoritesManager;

/** The list of one category's presets that opens beside the category menu.

    A temporary, always-on-top desktop window 270 pixels wide. A click on an item,
    or Return on it, chooses the preset; a click on its heart toggles the favourite.
    The category menu fills, places, shows and hides it. */
class PresetSubMenu : public juce::Component,
                      public juce::Timer,
                      public juce::ScrollBar::Listener
{
public:
    struct MenuItem
    {
        juce::String name;
        int id = -1;
        bool isCurrent = false;
        juce::File file;
        bool isFavorite = false;
    };

    PresetSubMenu();
    ~PresetSubMenu() override;

    /** Replaces the items, sizes the window for them and starts tracking the
        pointer for a short while, so that a resting pointer shows as hover. */
    void setItems (const std::vector<MenuItem>& newItems);

    const std::vector<MenuItem>& getItems() const noexcept     { return items; }
    int getHoveredIndex() const noexcept                       { return hoveredIndex; }
    int getSelectedIndex() const noexcept                      { return selectedIndex; }
    int getHoveredHeartIndex() const noexcept                  { return hoveredHeartIndex; }
    int getScrollOffset() const noexcept                       { return scrollOffset; }
    bool isScrollBarShown() const noexcept                     { return scrollBar.isVisible(); }

    /** Called with the id of the chosen preset. */
    std::function<void (int)> onItemSelected;
    /** The Left key: back to the category list. */
    std::function<void()> onBack;
    /** The Escape key: close everything. */
    std::function<void()> onDismiss;
    /** A click on the heart of an item whose file exists. */
    std::function<void (const juce::File&)> onHeartClicked;

    /** Asked for each item's mark after a heart click; not owned, may be null. */
    FavoritesManager* favoritesManager = nullptr;

    static constexpr int menuWidth = 270;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

private:
    void updateScrollBar();
    void ensureItemVisible (int index);
    void settleHover();
    int itemWidth() const;
    int indexAt (int localY) const;
    bool isInHeartBox (int index, juce::Point<float> local) const;
    void trackPointer();

    std::vector<MenuItem> items;
    int hoveredIndex = -1;
    int selectedIndex = -1;
    int hoverTicks = 0;
    int hoveredHeartIndex = -1;
    juce::Font font;
    const int rowHeight = 32;
    const int margin = 7;
    const int maxHeight = 300;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    int contentHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSubMenu)
};
