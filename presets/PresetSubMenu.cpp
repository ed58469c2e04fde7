/*
 * Shows a scrolling list of preset rows and turns pointer and keyboard input into callbacks.
 * setItems resets the list state, after which the mouse, wheel, scroll bar and key handlers change
 * scrollOffset, hoveredIndex and selectedIndex, and paint draws from them. Row i starts at margin
 * + rowHeight * i - scrollOffset; hit testing, scrolling and painting share that formula and must
 * change together. A selected row takes the highlight before a hovered one. Callbacks may destroy
 * the window or replace its items, so they run from copies, and members are touched afterwards
 * only behind a check.
 */
#include "presets/PresetSubMenu.h"

#include "presets/FavoritesManager.h"
#include "presets/PresetMenuParts.h"

namespace
{
    using PresetMenuParts::accentColour;
    using PresetMenuParts::heartColour;
    using PresetMenuParts::highlightStartColour;

    const juce::Colour windowColour { 77, 77, 77 };
    const juce::Colour panelTopColour { 26, 26, 26 };
    const juce::Colour panelBottomColour { 15, 15, 15 };
    const juce::Colour highlightEndColour { 38, 38, 38 };
    const juce::Colour currentRowColour { 31, 31, 31 };
    const juce::Colour checkColour { 18, 18, 18 };

    constexpr float cornerSize = 6.0f;
    constexpr int shadowSteps = 15;
    constexpr int dotSeed = 24;
    constexpr int dotCount = 200;
    constexpr float dotSize = 0.8f;
    constexpr float dotAlpha = 0.025f;
    constexpr int scrollBarWidth = 12;
    // Two pixels less than the bar's width, so the rows run slightly under the bar.
    constexpr int scrollBarReserve = 10;
    // timerCallback compares before it counts, so ticks 0 to 15 give 16 callbacks, about 320 ms of
    // tracking.
    constexpr int hoverTimerMs = 20;
    constexpr int lastHoverTick = 15;

    // Two mirrored halves around x = l, each made of two curves: the notch lies at m + 2.16 and
    // the tip at m + 6.48. The curves meet 6.4 pixels to either side at height m.
    juce::Path heartAround (float l, float m)
    {
        juce::Path heart;
        heart.startNewSubPath (l, m + 2.16f);
        heart.cubicTo (l, m - 1.44f, l - 6.4f, m - 3.6f, l - 6.4f, m);
        heart.cubicTo (l - 6.4f, m + 3.6f, l, m + 6.48f, l, m + 6.48f);
        heart.cubicTo (l, m + 6.48f, l + 6.4f, m + 3.6f, l + 6.4f, m);
        heart.cubicTo (l + 6.4f, m - 3.6f, l, m - 1.44f, l, m + 2.16f);
        heart.closeSubPath();
        return heart;
    }
}

// The platform's own sans-serif face, as the category menu takes it.
PresetSubMenu::PresetSubMenu()
    : font (juce::Font (juce::Font::getDefaultTypefaceForFont (juce::Font())).withExtraKerningFactor (0.08f))
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    // A click leaves the keyboard focus where it is; timerCallback depends on that focus to decide
    // whether the pointer may move the highlight.
    setMouseClickGrabsKeyboardFocus (false);

    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    PresetMenuParts::styleScrollBar (scrollBar);
}

PresetSubMenu::~PresetSubMenu()
{
    stopTimer();
    scrollBar.removeListener (this);
}

void PresetSubMenu::setItems (const std::vector<MenuItem>& newItems)
{
    items = newItems;
    // Must be known before setSize, which can call resized and so updateScrollBar at once. Ten
    // items give 10 * 32 + 14 = 334, so the window stops at 300 and can scroll by 34; eight give
    // 270 and fit.
    contentHeight = (int) items.size() * rowHeight + 2 * margin;
    setSize (menuWidth, juce::jmin (maxHeight, contentHeight));
    scrollOffset = 0;
    // Needed besides the call from resized, which does not come when the new list has the same
    // height as the old one.
    updateScrollBar();
    hoveredIndex = -1;
    selectedIndex = -1;
    repaint();

    hoverTicks = 0;
    startTimer (hoverTimerMs);

    juce::Component::SafePointer<PresetSubMenu> safeThis (this);
    // Deferred so that the caller can finish placing and showing the window before the pointer is
    // compared with its bounds. The safe pointer covers a window deleted in the meantime.
    juce::MessageManager::callAsync ([safeThis]
    {
        if (safeThis != nullptr)
            safeThis->settleHover();
    });
}

//==============================================================================
int PresetSubMenu::itemWidth() const
{
    return scrollBar.isVisible() ? juce::jmax (0, getWidth() - scrollBarReserve) : getWidth();
}

// Adds the scroll offset to get a position in the content, then divides by the row height: y = 50
// scrolled by 34 gives 77 / 32, row 2. Division truncates towards zero, so the unscrolled top
// margin counts as row 0; anything past the last row gives -1.
int PresetSubMenu::indexAt (int localY) const
{
    const auto index = (scrollOffset + localY - margin) / rowHeight;
    return juce::isPositiveAndBelow (index, (int) items.size()) ? index : -1;
}

// A 16 by 16 box centred on the point where paint draws the heart, w - 47 across and 16 below the
// row's top. At a width of 270 it spans x from 215 up to, but not including, 231.
bool PresetSubMenu::isInHeartBox (int index, juce::Point<float> local) const
{
    const auto w = (float) itemWidth();
    const auto top = (float) (margin + rowHeight * index - scrollOffset);
    return local.x >= w - 55.0f && local.x < w - 39.0f
        && local.y >= top + 8.0f && local.y < top + 24.0f;
}

void PresetSubMenu::updateScrollBar()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (contentHeight <= h)
    {
        scrollBar.setVisible (false);
        scrollOffset = 0;
        return;
    }

    const auto barWidth = juce::jmin (w, scrollBarWidth);
    scrollBar.setBounds (w - barWidth, 5, barWidth, juce::jmax (h, 10) - 10);
    scrollBar.setVisible (true);
    // The limits go first because the bar confines its current range to them. Asynchronous
    // notification keeps scrollBarMoved from running inside this call.
    scrollBar.setRangeLimits (0.0, (double) contentHeight, juce::sendNotificationAsync);
    scrollBar.setCurrentRange ((double) scrollOffset, (double) h, juce::sendNotificationAsync);
}

// Scrolls by the least amount that shows the whole row. In a 300 pixel window at offset 0, row 9
// starts at 295 and ends at 327, so the offset becomes 27. It repaints even without scrolling,
// because callers rely on it to show a changed selection.
void PresetSubMenu::ensureItemVisible (int index)
{
    const auto top = rowHeight * index + margin;
    const auto oldOffset = scrollOffset;

    if (top < scrollOffset)
        scrollOffset = top;
    else if (top + rowHeight - scrollOffset > getHeight())
        scrollOffset = top + rowHeight - getHeight();

    if (scrollOffset != oldOffset)
        updateScrollBar();

    repaint();
}

void PresetSubMenu::settleHover()
{
    if (isVisible())
    {
        const auto pointer = juce::Desktop::getMousePosition();

        if (getScreenBounds().contains (pointer))
        {
            const auto v = scrollOffset + getLocalPoint (nullptr, pointer).y;

            // Both margins are excluded here, before the division, so a pointer resting there
            // clears the hover.
            if (v >= margin && v < contentHeight - margin)
            {
                const auto index = (v - margin) / rowHeight;

                if (juce::isPositiveAndBelow (index, (int) items.size()) && index != hoveredIndex)
                {
                    hoveredIndex = index;
                    repaint();
                }
            }
            else if (hoveredIndex != -1)
            {
                hoveredIndex = -1;
                repaint();
            }
        }
    }

    // The first current item is scrolled into view and selected, so it takes the highlight even
    // when the pointer rests on another row.
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].isCurrent)
        {
            ensureItemVisible ((int) i);
            selectedIndex = (int) i;
            break;
        }
    }
}

void PresetSubMenu::trackPointer()
{
    const auto pointer = juce::Desktop::getMousePosition();

    if (getScreenBounds().contains (pointer))
    {
        const auto index = indexAt (getLocalPoint (nullptr, pointer).y);

        // Only a change of row takes the highlight from the selection; a pointer resting on the
        // row already hovered leaves the selection alone.
        if (index >= 0 && index != hoveredIndex)
        {
            hoveredIndex = index;
            selectedIndex = -1;
            repaint();
        }
    }
    else if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void PresetSubMenu::timerCallback()
{
    // With the keyboard focus in this window or a child, a resting pointer must not override the
    // row chosen by keys.
    if (! hasKeyboardFocus (true))
        trackPointer();

    if (hoverTicks >= lastHoverTick)
        stopTimer();

    ++hoverTicks;
}

//==============================================================================
void PresetSubMenu::mouseMove (const juce::MouseEvent& e)
{
    // Real mouse events have arrived, so polling the pointer is no longer needed.
    stopTimer();

    const auto index = indexAt (e.y);

    if (index < 0)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    int heart = -1;

    if (isInHeartBox (index, e.position))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        heart = index;
    }
    else
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    // Comparing both indices avoids a repaint for every movement inside the same row, yet still
    // catches entering or leaving the heart.
    if (index != hoveredIndex || heart != hoveredHeartIndex)
    {
        hoveredIndex = index;
        hoveredHeartIndex = heart;
        selectedIndex = -1;
        repaint();
    }
}

void PresetSubMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    hoveredHeartIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // With a row selected, the highlight does not come from the hover, so losing the hover does
    // not move it.
    if (selectedIndex < 0)
        repaint();
}

void PresetSubMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto index = indexAt (e.y);

    if (index < 0)
        return;

    if (isInHeartBox (index, e.position))
    {
        // The heart handler may replace the items (and shorten them) before it
        // returns, so nothing here refers into the old list across the call.
        const auto file = items[(size_t) index].file;

        if (onHeartClicked != nullptr && file.existsAsFile())
        {
            juce::Component::SafePointer<PresetSubMenu> safeThis (this);
            // The copy keeps the function alive if the handler replaces the member or deletes this
            // window.
            auto callback = onHeartClicked;
            callback (file);

            if (safeThis == nullptr)
                return;
        }

        // The index is checked again because the list may now be shorter. The mark is looked up by
        // the file of whichever item holds this position now.
        if (favoritesManager != nullptr && juce::isPositiveAndBelow (index, (int) items.size()))
        {
            auto& item = items[(size_t) index];
            item.isFavorite = favoritesManager->isFavorite (item.file);
            repaint();
        }

        // A click on the heart ends here, so it never also chooses the preset.
        return;
    }

    // A choice may close the editor and this window with it, so the callback runs from a copy.
    if (auto callback = onItemSelected)
        callback (items[(size_t) index].id);
}

void PresetSubMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The largest offset is the content beyond the window, such as 334 - 300 = 34, or 0 when
    // everything fits.
    if (PresetMenuParts::scrollByWheel (scrollOffset, contentHeight - getHeight(), wheel.deltaY))
    {
        scrollBar.setCurrentRangeStart ((double) scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

// Also receives the delayed notices of offsets set by this class. It does not write back to the
// bar, so the two cannot trigger each other endlessly.
void PresetSubMenu::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &scrollBar)
        return;

    scrollOffset = PresetMenuParts::toPixels (newRangeStart);
    repaint();
}

void PresetSubMenu::resized()
{
    updateScrollBar();
}

//==============================================================================
bool PresetSubMenu::keyPressed (const juce::KeyPress& key)
{
    const auto n = (int) items.size();

    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        // Up with nothing selected or hovered selects the first item without moving: that shows too.
        if (PresetMenuParts::moveSelection (selectedIndex, hoveredIndex, n, key.isKeyCode (juce::KeyPress::downKey)))
            ensureItemVisible (selectedIndex);
        else
            repaint();

        return true;
    }

    if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        if (auto callback = onBack)
            callback();

        return true;
    }

    const auto isReturn = key.isKeyCode (juce::KeyPress::returnKey);

    if (isReturn || key.isKeyCode (juce::KeyPress::rightKey))
    {
        const auto i = selectedIndex >= 0 ? selectedIndex : hoveredIndex;

        // Right does nothing on the preset already current, while Return chooses it again. The key
        // counts as handled either way.
        if (i < 0 || i >= n || (! isReturn && items[(size_t) i].isCurrent))
            return true;

        // The id is copied now because the items may be replaced before the deferred call runs.
        const auto id = items[(size_t) i].id;
        juce::Component::SafePointer<PresetSubMenu> safeThis (this);

        juce::MessageManager::callAsync ([safeThis, id]
        {
            if (safeThis == nullptr)
                return;

            if (auto callback = safeThis->onItemSelected)
                callback (id);
        });

        return true;
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (auto callback = onDismiss)
            callback();

        return true;
    }

    return false;
}

// Carries the pointer's row over into a keyboard selection. Without a hover an existing selection
// stays; failing that the first current item is taken, then the first row. An empty list keeps -1.
void PresetSubMenu::focusGained (FocusChangeType)
{
    if (hoveredIndex >= 0)
    {
        selectedIndex = hoveredIndex;
        hoveredIndex = -1;
    }
    else if (selectedIndex < 0)
    {
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (items[i].isCurrent)
            {
                selectedIndex = (int) i;
                break;
            }
        }

        if (selectedIndex < 0 && ! items.empty())
            selectedIndex = 0;
    }

    repaint();
}

void PresetSubMenu::focusLost (FocusChangeType)
{
    repaint();
}

//==============================================================================
void PresetSubMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto W = getWidth();
    const auto H = getHeight();
    const auto w = itemWidth();

    PresetMenuParts::paintShadow (g, bounds, shadowSteps, 0.5f, cornerSize);

    g.setColour (windowColour);
    g.fillRoundedRectangle (bounds, cornerSize);

    // Drawn before the translucent gradient, so the dots show through it. Both cover only the item
    // width, which leaves the strip beside the bar in the plain window colour.
    PresetMenuParts::paintDotField (g, dotSeed, dotCount, (float) w, (float) H, dotSize, dotAlpha);

    g.setGradientFill (juce::ColourGradient (panelTopColour.withAlpha (0.2f), (float) w / 2.0f, 0.0f,
                                             panelBottomColour.withAlpha (0.4f), (float) w / 2.0f, (float) H, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) H, cornerSize);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (H - 1, 0), cornerSize, 1.0f);

    {
        // Rows cut by an edge must not paint over the scroll bar's strip; the saved state lifts
        // this clip again before the final line across the full width.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, w, H);

        const auto highlighted = selectedIndex >= 0 ? selectedIndex : hoveredIndex;
        const auto nameFont = font.withHeight (14.0f).withStyle (juce::Font::plain);
        const auto n = (int) items.size();

        for (int i = 0; i < n; ++i)
        {
            const auto t = margin + rowHeight * i - scrollOffset;

            // Skips rows wholly outside the window. At offset 34, row 0 starts at -27 and is still
            // drawn, as its last 5 pixels show.
            if (t + rowHeight < 0 || t > H)
                continue;

            const auto& item = items[(size_t) i];
            const auto tf = (float) t;
            const auto isHighlighted = i == highlighted;
            int shift = 0;

            if (isHighlighted)
            {
                g.setGradientFill (juce::ColourGradient (highlightStartColour, 0.0f, 0.0f,
                                                         highlightEndColour, (float) w, 0.0f, false));
                g.fillRect (0, t, w, rowHeight);
                g.setColour (accentColour.withAlpha (0.6f));
                g.fillRect (0, t, juce::jmin (2, w), rowHeight);
                shift = juce::jmin (2, w);
            }
            else if (item.isCurrent)
            {
                g.setColour (currentRowColour);
                g.fillRect (0, t, w, rowHeight);
            }

            // Drawn after the highlight, so the 3 pixel bar of a current row covers the fainter 2
            // pixel one.
            if (item.isCurrent)
            {
                g.setColour (accentColour);
                g.fillRect (0, t, 3, rowHeight);
            }

            g.setColour (juce::Colours::white.withAlpha (isHighlighted || item.isCurrent ? 0.7f : 0.4f));
            g.drawRoundedRectangle (12.0f, tf + 10.0f, 12.0f, 12.0f, 2.0f, 1.2f);
            g.fillEllipse (16.5f, tf + 14.5f, 3.0f, 3.0f);

            g.setFont (nameFont);
            g.setColour (item.isCurrent ? juce::Colours::white
                                        : juce::Colours::white.withAlpha (isHighlighted ? 0.9f : 0.65f));
            // The second limit keeps long names clear of the heart: at w = 270 the text is 160
            // wide and ends at 195, or 197 when highlighted, before the heart box at 215.
            g.drawText (item.name,
                        shift + 35, t, juce::jmin (juce::jmax (w - shift, 70) - 70, w - 110), rowHeight,
                        juce::Justification::centredLeft, true);

            const auto heart = heartAround ((float) (w - 47), tf + 16.0f);
            const auto heartHovered = i == hoveredHeartIndex;

            if (item.isFavorite)
            {
                g.setColour (heartColour.withAlpha (heartHovered ? 1.0f : 0.85f));
                g.fillPath (heart);
            }
            else
            {
                g.setColour (juce::Colours::white.withAlpha (heartHovered ? 0.7f : 0.4f));
                g.strokePath (heart, juce::PathStrokeType (1.5f));
            }

            if (item.isCurrent)
            {
                // For normal widths cw is 35, which puts the disc at w - 26, from 244 to 260 when
                // w is 270, right of the heart box.
                const auto cw = juce::jmin (w - shift, 35);
                const auto x0 = (float) (w - cw + cw / 2 - 8);
                g.setColour (accentColour);
                g.fillEllipse (x0, tf + 8.0f, 16.0f, 16.0f);

                juce::Path check;
                check.startNewSubPath (x0 + 4.0f, tf + 16.0f);
                check.lineTo (x0 + 7.0f, tf + 18.0f);
                check.lineTo (x0 + 12.0f, tf + 13.0f);
                g.setColour (checkColour);
                g.strokePath (check, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved,
                                                           juce::PathStrokeType::rounded));
            }

            if (i < n - 1)
            {
                g.setColour (juce::Colours::white.withAlpha (0.03f));
                g.drawHorizontalLine (t + rowHeight - 1, 15.0f, (float) (w - 15));
            }
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine (1, 0.0f, (float) W);
}
