/*
 * Runs a menu of two windows: a painted list of category rows and an owned preset list placed
 * beside the open row. Pointer and key handlers turn input into row indices, and showSubMenu fills
 * the preset list from the chosen row. Painting depends on hoveredRow, on selectedRow, which wins
 * over hover, and on openRow. scrollOffset shifts the rows for painting and hit testing alike and
 * is kept in step with the scroll bar. Owner callbacks may destroy the menu, so they come last or
 * are followed by a SafePointer check.
 */
#include "presets/ModernPresetMenu.h"

#include "presets/FavoritesManager.h"
#include "presets/PresetMenuParts.h"

namespace
{
    using PresetMenuParts::accentColour;
    using PresetMenuParts::heartColour;
    using PresetMenuParts::highlightStartColour;

    const juce::Colour windowColour { 31, 31, 31 };
    const juce::Colour headerColour { 21, 21, 21 };
    const juce::Colour highlightEndColour { 37, 37, 37 };

    const juce::String headingText { "CATEGORIES" };

    constexpr float cornerSize = 8.0f;
    constexpr int shadowSteps = 20;
    constexpr int dotSeed = 42;
    constexpr int dotCount = 300;
    constexpr float dotAlpha = 0.09f;
    constexpr int scrollBarWidth = 12;
    constexpr int scrollBarReserve = 10;
    constexpr int subMenuGap = 5;

    // Builds a heart symmetrical about x = 25 and 14.4 pixels wide; b is the height of its widest
    // points, with the notch 2.7 below it and the tip 8.1 below it.
    juce::Path favoritesHeart (float b)
    {
        juce::Path heart;
        heart.startNewSubPath (25.0f, b + 2.7f);
        heart.cubicTo (25.0f, b - 1.8f, 17.8f, b - 4.5f, 17.8f, b);
        heart.cubicTo (17.8f, b + 4.5f, 25.0f, b + 8.1f, 25.0f, b + 8.1f);
        heart.cubicTo (25.0f, b + 8.1f, 32.2f, b + 4.5f, 32.2f, b);
        heart.cubicTo (32.2f, b - 4.5f, 25.0f, b - 1.8f, 25.0f, b + 2.7f);
        heart.closeSubPath();
        return heart;
    }

    // Builds a folder whose top is at c: a 14 by 10 body starting 2 pixels down, overlapped by a
    // small tab at its upper left. The whole is 12 high, so c = row top + 13 centres it in a 38
    // pixel row.
    juce::Path folderIcon (float c)
    {
        juce::Path folder;
        folder.addRoundedRectangle (18.0f, c + 2.0f, 14.0f, 10.0f, 2.0f);
        folder.addRoundedRectangle (18.0f, c, 5.6f, 4.0f, 2.0f);
        return folder;
    }
}

ModernPresetMenu::ModernPresetMenu()
    : subMenu (std::make_unique<PresetSubMenu>()),
      // The platform's own sans-serif face; asked for by its placeholder name, the
      // framework's Linux fonts would find no face at all.
      font (juce::Font::getDefaultTypefaceForFont (juce::Font()))
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    PresetMenuParts::styleScrollBar (scrollBar);

    // The preset list belongs to this menu and dies with it, so its callbacks may hold `this`.
    subMenu->onBack = [this]
    {
        // Read before hideSubMenu, which resets openRow to -1.
        const auto row = openRow;
        hideSubMenu();
        grabKeyboardFocus();

        if (row >= 0)
        {
            // Set after grabKeyboardFocus, because focusGained selects row 0 when nothing is
            // selected. Going back from row 3 must leave row 3 selected.
            selectedRow = row;
            hoveredRow = -1;
            // A mouse move reported after the list closes would otherwise hand the highlight to
            // the row under the pointer and clear this selection.
            ignoreNextMouseMove = true;
            repaint();
        }
    };

    subMenu->onDismiss = [this]
    {
        // onDismiss is read at the time of the call, so the owner may set it after construction.
        // The local copy keeps the function alive if the call replaces the member or destroys the
        // menu.
        if (auto dismiss = onDismiss)
            dismiss();
    };
}

ModernPresetMenu::~ModernPresetMenu()
{
    // Takes the preset list off the desktop while all members still exist.
    hideSubMenu();
    scrollBar.removeListener (this);
}

void ModernPresetMenu::setCategories (const std::vector<PresetCategory>& rows, int current)
{
    categories = rows;
    currentPresetId = current;
    setSize (menuWidth, heightFor (numRows()));
    hoveredRow = -1;
    selectedRow = -1;
    openRow = -1;
    scrollOffset = 0;
    // Needed although setSize can reach this through resized: that happens only when the size
    // changes, and it would have run with the old offset.
    updateScrollBar();
    repaint();
}

void ModernPresetMenu::replaceCategories (const std::vector<PresetCategory>& rows, int current, int rowToOpen)
{
    categories = rows;
    currentPresetId = current;

    if (! juce::isPositiveAndBelow (hoveredRow, numRows()))
        hoveredRow = -1;

    if (! juce::isPositiveAndBelow (selectedRow, numRows()))
        selectedRow = -1;

    // The scroll position stays where it can.
    const auto height = heightFor (numRows());
    // Limits the offset to what the new rows allow, before setSize can update the scroll bar from
    // it. Shrinking to nine rows gives 9 * 38 = 342 pixels of content in a 314 pixel list, so an
    // old offset of 142 becomes 28.
    scrollOffset = juce::jmin (scrollOffset, juce::jmax (0, rowHeight * numRows() - (height - headerHeight)));
    setSize (menuWidth, height);
    updateScrollBar();

    if (juce::isPositiveAndBelow (rowToOpen, numRows()) && rowHasPresets (rowToOpen))
    {
        // The same open row refills and moves the list; hiding it first would take its
        // window, and the press held on it, off the screen.
        openRow = rowToOpen;
        showSubMenu (rowToOpen);
    }
    else
    {
        hideSubMenu();
    }

    repaint();
}

// Takes the first row that lists the current id and ignores later ones; when no row has it,
// nothing changes.
void ModernPresetMenu::autoExpandCurrentCategory()
{
    for (int row = 0; row < numRows(); ++row)
    {
        const auto& ids = categories[(size_t) row].presetIds;

        if (std::find (ids.begin(), ids.end(), currentPresetId) == ids.end())
            continue;

        selectedRow = row;
        hoveredRow = -1;
        ensureRowVisible (row);

        juce::Component::SafePointer<ModernPresetMenu> safeThis (this);
        juce::MessageManager::callAsync ([safeThis, row]
        {
            // The menu may have been destroyed or hidden before this message runs. The rows may
            // have changed as well, which showSubMenu covers by checking the index again.
            if (safeThis == nullptr || ! safeThis->isVisible())
                return;

            safeThis->showSubMenu (row);

            // The preset list is visible here only if the menu was on screen; otherwise
            // showSubMenu has put off its positioning and the focus stays where it is.
            if (safeThis != nullptr && safeThis->subMenu->isVisible())
                safeThis->subMenu->grabKeyboardFocus();
        });

        repaint();
        return;
    }
}

void ModernPresetMenu::setOnPresetSelected (std::function<void (int)> callback)
{
    onPresetSelected = callback;

    juce::Component::SafePointer<ModernPresetMenu> safeThis (this);
    // The lambda holds its own copy of the callback, so it needs nothing from the menu before the
    // choice is reported. Only afterwards does it go back to the menu, through the SafePointer.
    subMenu->onItemSelected = [safeThis, callback] (int id)
    {
        if (callback != nullptr)
            callback (id);

        // The choice may have closed the editor and taken this menu with it.
        if (safeThis == nullptr)
            return;

        safeThis->hideSubMenu();

        if (safeThis != nullptr && safeThis->onDismiss != nullptr)
        {
            // Copied so that the function being run survives if dismissing destroys the menu that
            // holds it.
            auto dismiss = safeThis->onDismiss;
            dismiss();
        }
    };
}

void ModernPresetMenu::showSubMenu (int row)
{
    if (! juce::isPositiveAndBelow (row, numRows()))
        return;

    // A different row closes the old list first; the same row keeps its window and is only
    // refilled. openRow has to be assigned after this, since hideSubMenu clears it.
    if (row != openRow)
        hideSubMenu();

    openRow = row;

    const auto& category = categories[(size_t) row];
    std::vector<PresetSubMenu::MenuItem> items;

    for (int i = 0; i < category.presetNames.size(); ++i)
    {
        PresetSubMenu::MenuItem item;
        item.name = category.presetNames[i];
        // The names decide how many items there are. Ids and files may be shorter: a missing id
        // becomes -1, and a missing file leaves the item without a favourite mark.
        item.id = i < (int) category.presetIds.size() ? category.presetIds[(size_t) i] : -1;
        item.isCurrent = item.id == currentPresetId;

        if (i < (int) category.presetFiles.size())
            item.file = category.presetFiles[(size_t) i];

        item.isFavorite = favoritesManager != nullptr && item.file != juce::File()
                              && favoritesManager->isFavorite (item.file);
        items.push_back (item);
    }

    subMenu->setItems (items);

    // The list's place comes from the menu's screen position, so a menu that is not yet showing
    // puts this step off to a later message.
    if (isShowing())
    {
        positionSubMenu (row);
        return;
    }

    juce::Component::SafePointer<ModernPresetMenu> safeThis (this);
    juce::MessageManager::callAsync ([safeThis, row]
    {
        // The openRow test drops outdated requests: if row 1 and then row 3 were asked for before
        // the messages ran, only row 3 is positioned.
        if (safeThis != nullptr && safeThis->isVisible() && safeThis->openRow == row)
            safeThis->positionSubMenu (row);
    });
}

void ModernPresetMenu::hideSubMenu()
{
    if (subMenu != nullptr && subMenu->isVisible())
    {
        subMenu->setVisible (false);
        subMenu->removeFromDesktop();
    }

    // Reset even when the list was not visible, which also cancels a positioning step still
    // waiting in the message queue.
    openRow = -1;
    repaint();
}

void ModernPresetMenu::positionSubMenu (int row)
{
    if (! juce::isPositiveAndBelow (row, numRows()) || subMenu == nullptr)
        return;

    // The row's rectangle in screen coordinates, scrolling included. For a menu at (100, 200)
    // without scrolling, row 2 starts at y = 200 + 36 + 76 = 312, so the list goes to x = 375 and
    // y = 305.
    const auto area = localAreaToGlobal (juce::Rectangle<int> (0, headerHeight + rowHeight * row - scrollOffset,
                                                               getWidth(), rowHeight));

    if (! subMenu->isOnDesktop())
        subMenu->addToDesktop (juce::ComponentPeer::windowIsTemporary);

    subMenu->setVisible (true);
    subMenu->setTopLeftPosition (area.getRight() + subMenuGap, area.getY() - margin);
    // False leaves the keyboard focus where it is; callers that want it in the list grab it
    // themselves.
    subMenu->toFront (false);
    subMenu->setAlwaysOnTop (true);
    repaint();
}

//==============================================================================
int ModernPresetMenu::heightFor (int rows) const noexcept
{
    // Three rows give 14 + 36 + 114 = 164 pixels. Eight would need 354 and are held to 350, which
    // still shows them all because their 304 pixels fit the 314 below the heading.
    return juce::jmin (maxHeight, 2 * margin + headerHeight + rows * rowHeight);
}

int ModernPresetMenu::rowAt (int localY) const
{
    if (localY < headerHeight)
        return -1;

    // The exact inverse of the row positions used in paint. With an offset of 28, y = 80 gives (80
    // - 36 + 28) / 38 = 1. The heading and the strip below the last row give -1.
    const auto row = (localY - headerHeight + scrollOffset) / rowHeight;
    return juce::isPositiveAndBelow (row, numRows()) ? row : -1;
}

bool ModernPresetMenu::rowHasPresets (int row) const
{
    return juce::isPositiveAndBelow (row, numRows()) && ! categories[(size_t) row].presetNames.isEmpty();
}

void ModernPresetMenu::updateScrollBar()
{
    const auto w = getWidth();
    const auto listHeight = getHeight() - headerHeight;
    const auto contentHeight = rowHeight * numRows();

    // When everything fits the offset must return to 0, or the rows would stay shifted with no bar
    // to bring them back.
    if (contentHeight <= listHeight)
    {
        scrollBar.setVisible (false);
        scrollOffset = 0;
        return;
    }

    const auto barWidth = juce::jmin (w, scrollBarWidth);
    scrollBar.setBounds (w - barWidth, headerHeight + 5, barWidth, juce::jmax (listHeight - 10, 0));
    scrollBar.setVisible (true);
    // The limits are set before the current range because the bar confines its range to them.
    scrollBar.setRangeLimits (0.0, (double) contentHeight, juce::sendNotificationAsync);
    scrollBar.setCurrentRange ((double) scrollOffset, (double) listHeight, juce::sendNotificationAsync);
}

void ModernPresetMenu::ensureRowVisible (int row)
{
    if (! juce::isPositiveAndBelow (row, numRows()))
        return;

    const auto listHeight = getHeight() - headerHeight;
    const auto top = rowHeight * row;
    const auto oldOffset = scrollOffset;

    // Scrolls by the least amount that shows the whole row. With nine rows in a 314 pixel list,
    // row 8 ends at 342 and moves the offset to 28; going back to row 0 returns it to 0.
    if (top < scrollOffset)
        scrollOffset = top;
    else if (top + rowHeight - scrollOffset > listHeight)
        scrollOffset = top + rowHeight - listHeight;

    if (scrollOffset != oldOffset)
    {
        scrollBar.setCurrentRangeStart ((double) scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

void ModernPresetMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The second argument is how far the rows overhang the list, which is zero or negative when
    // they all fit.
    if (PresetMenuParts::scrollByWheel (scrollOffset, rowHeight * numRows() - (getHeight() - headerHeight), wheel.deltaY))
    {
        scrollBar.setCurrentRangeStart ((double) scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

void ModernPresetMenu::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &scrollBar)
        return;

    // Offsets set by this class also come back here asynchronously through the bar, not just the
    // user's drags.
    scrollOffset = PresetMenuParts::toPixels (newRangeStart);
    repaint();
}

void ModernPresetMenu::resized()
{
    updateScrollBar();
}

//==============================================================================
void ModernPresetMenu::mouseMove (const juce::MouseEvent& e)
{
    if (ignoreNextMouseMove)
    {
        ignoreNextMouseMove = false;
        return;
    }

    const auto row = rowAt (e.y);

    // Movement within one row changes nothing, so a keyboard selection lasts until the pointer
    // reaches another row.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        selectedRow = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseEnter (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);

    if (row >= 0)
    {
        hoveredRow = row;
        selectedRow = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;

    // With a row selected the highlight does not depend on hover, so there is nothing to redraw.
    if (selectedRow < 0)
        repaint();
}

void ModernPresetMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);

    if (row >= 0)
    {
        if (rowHasPresets (row))
            showSubMenu (row);

        // A press on an empty category is swallowed and leaves the menu open; only a press outside
        // the rows, such as on the heading, closes it.
        return;
    }

    hideSubMenu();

    if (onDismiss != nullptr)
    {
        auto dismiss = onDismiss;
        // Must stay the last step, as the menu may no longer exist when this returns.
        dismiss();
    }
}

bool ModernPresetMenu::keyPressed (const juce::KeyPress& key)
{
    const auto n = numRows();

    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        if (PresetMenuParts::moveSelection (selectedRow, hoveredRow, n, key.isKeyCode (juce::KeyPress::downKey)))
            ensureRowVisible (selectedRow);

        repaint();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        // The selected row comes first and the hovered one is the fallback, the same order as the
        // highlight in paint.
        const auto r = selectedRow >= 0 ? selectedRow : hoveredRow;

        if (r >= 0 && r < n && rowHasPresets (r) && r != openRow)
        {
            showSubMenu (r);

            if (subMenu->isVisible())
                subMenu->grabKeyboardFocus();
        }

        return true;
    }

    // Reported as handled without doing anything, so the key is not offered to parent components.
    if (key.isKeyCode (juce::KeyPress::leftKey))
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        hideSubMenu();

        if (onDismiss != nullptr)
        {
            auto dismiss = onDismiss;
            dismiss();
        }

        return true;
    }

    return false;
}

void ModernPresetMenu::focusGained (FocusChangeType)
{
    // Gives the arrow keys a starting row when focus arrives with nothing selected.
    if (selectedRow < 0 && numRows() > 0)
    {
        hoveredRow = -1;
        selectedRow = 0;
    }

    repaint();
}

void ModernPresetMenu::focusLost (FocusChangeType)
{
    repaint();
}

//==============================================================================
void ModernPresetMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto W = getWidth();
    const auto H = getHeight();
    const auto barShown = scrollBar.isVisible();

    PresetMenuParts::paintShadow (g, bounds, shadowSteps, 1.0f, cornerSize);

    g.setColour (windowColour);
    g.fillRoundedRectangle (bounds, cornerSize);

    PresetMenuParts::paintDotField (g, dotSeed, dotCount, (float) (barShown ? W - juce::jmin (W, 10) : W), (float) H,
                                    1.0f, dotAlpha);

    const auto hh = juce::jmin (headerHeight, H);
    g.setColour (headerColour);
    g.fillRect (0, 0, W, hh);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (0, hh - 1, W, 1);

    g.setColour (juce::Colours::white.withAlpha (0.7f));

    for (auto y : { 12.0f, 16.5f, 21.0f })
        for (auto x : { 15.0f, 19.5f, 24.0f })
            g.fillRoundedRectangle (x, y, 3.0f, 3.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font.withHeight (16.0f).withStyle (juce::Font::bold));
    g.drawText (headingText, juce::Rectangle<int> (35, 0, juce::jmax (W - 35, 0), hh - 1),
                juce::Justification::left, true);

    // The bar is 12 pixels wide but the rows give up only 10, so it covers the last 2 pixels of
    // them.
    const auto listW = barShown ? juce::jmax (0, W - scrollBarReserve) : W;

    juce::Graphics::ScopedSaveState saved (g);
    // Keeps a partly scrolled row from painting over the heading; the saved state restores the
    // clip when paint ends.
    g.reduceClipRegion (0, headerHeight, listW, juce::jmax (H - headerHeight, 0));

    const auto highlighted = selectedRow >= 0 ? selectedRow : hoveredRow;
    const auto nameFont = font.withHeight (15.0f).withStyle (juce::Font::plain).withExtraKerningFactor (0.05f);
    const auto countFont = nameFont.withHeight (13.0f);
    const auto n = numRows();

    for (int i = 0; i < n; ++i)
    {
        const auto t = headerHeight + rowHeight * i - scrollOffset;

        // Skips rows wholly outside the list. With an offset of 28, row 0 starts at 8 and ends at
        // 46, so it is still drawn and the clip leaves its lower 10 pixels.
        if (t + rowHeight < headerHeight || t > H)
            continue;

        const auto& row = categories[(size_t) i];
        const auto tf = (float) t;
        const auto isOpen = i == openRow;
        const auto active = i == highlighted || isOpen;
        int shift = 0;
        int rowW = listW;

        if (active)
        {
            g.setGradientFill (juce::ColourGradient (highlightStartColour, 0.0f, 0.0f,
                                                     highlightEndColour, (float) listW, 0.0f, false));
            g.fillRect (0, t, listW, rowHeight);

            if (isOpen)
            {
                g.setColour (accentColour);
                g.fillRect (0, t, juce::jmin (3, listW), rowHeight);
                // The shift makes room for the accent strip. rowW shrinks by the same 3 pixels, so
                // right-aligned parts do not move when a row opens.
                shift = 3;
                rowW = listW - 3;
            }
        }

        if (row.name == PresetCategory::favoritesName)
        {
            g.setColour (heartColour.withAlpha (active ? 1.0f : 0.85f));
            g.fillPath (favoritesHeart (tf + 19.0f));
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (active ? 0.9f : 0.5f));
            g.fillPath (folderIcon (tf + 13.0f));
        }

        g.setFont (nameFont);
        g.setColour (active ? juce::Colours::white : juce::Colours::white.withAlpha (0.75f));
        // Without the bar a closed row gives 270 - 84 = 186 pixels from x = 42, and an open one
        // 183 from x = 45; both end at 228. The jmax keeps the first width from going negative.
        g.drawText (row.name, shift + 42, t, juce::jmin (juce::jmax (rowW, 84) - 84, listW - 50), rowHeight,
                    juce::Justification::centredLeft, true);

        const auto hasPresets = ! row.presetNames.isEmpty();

        if (hasPresets)
        {
            const auto cw = juce::jmin (rowW, 40);
            g.setFont (countFont);
            g.setColour (juce::Colours::white.withAlpha (0.4f));
            // The 40 pixel box starts at 210 in a 270 pixel list, whether the row is open or not.
            g.drawText (juce::String (row.presetNames.size()), shift + rowW - cw - 20, t, cw, rowHeight,
                        juce::Justification::centred, true);

            const auto m = tf + 19.0f;
            juce::Path arrow;
            arrow.startNewSubPath ((float) listW - 23.0f, m - 3.0f);
            arrow.lineTo ((float) listW - 20.0f, m);
            arrow.lineTo ((float) listW - 23.0f, m + 3.0f);
            g.setColour (juce::Colours::white.withAlpha (active ? 0.7f : 0.3f));
            g.strokePath (arrow, juce::PathStrokeType (1.5f));
        }

        if (i < n - 1)
        {
            // Stops short of the count when there is one: a closed 270 pixel row gets a line from
            // 15 to 215, or to 255 when its category is empty. The last row has none.
            const auto separatorW = hasPresets ? rowW - juce::jmin (rowW, 40) : rowW;
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (shift + 15, t + 37, juce::jmax (separatorW, 30) - 30, 1);
        }
    }
}
