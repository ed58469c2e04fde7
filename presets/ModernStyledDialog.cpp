/*
 * Builds, lays out, paints and runs a modal question window. showModernStyledDialog() dims the
 * parent, wraps a ModernStyledDialog in a CustomDialogWindow and blocks in a modal loop. Buttons
 * and key presses both end in buttonClicked(), which stores the answer in `result` and then ends
 * the loop, so that the waiting function can copy it before the window goes. The constructor makes
 * the optional parts visible according to the options, and resized() reads that visibility back to
 * place them. Keyboard focus reaches the text field through a short timer started once the dialog
 * is showing.
 */
#include "presets/ModernStyledDialog.h"

#include "presets/CustomDialogWindow.h"
#include "presets/DialogIconComponent.h"

namespace
{
// The total height is the base plus one share for each optional part: a text field alone gives 200
// + 60 = 260, and so do an icon and a message, 200 + 30 + 30.
constexpr int dialogWidth = 380;
constexpr int baseHeight = 200;
constexpr int iconRowHeight = 30;
constexpr int messageRowHeight = 30;
constexpr int fieldRowHeight = 60;

// The header used for layout and dragging is 5 pixels taller than the title band that paint()
// fills.
constexpr int headerHeight = 50;
constexpr int titleBandHeight = 45;
constexpr int closeCornerWidth = 50;
constexpr int contentGap = 20;
constexpr int contentInset = 40;
constexpr int iconSize = 60;
// Measured from the bottom edge: 15 pixels of offset, the 40-pixel buttons, then 48 pixels left
// free beneath them.
constexpr int buttonAreaHeight = 103;
constexpr int buttonRowOffset = 15;
constexpr int buttonHeight = 40;
constexpr int buttonGap = 15;

constexpr juce::uint32 titleTextColour = 0xfff0f0f0;
constexpr juce::uint32 messageTextColour = 0xffb0b0b0;
constexpr juce::uint32 captionTextColour = 0xff808080;
constexpr juce::uint32 fieldBackgroundColour = 0xff0a0a0a;
constexpr juce::uint32 fieldTextColour = 0xffe0e0e0;
constexpr juce::uint32 fieldOutlineColour = 0xff2a2a2a;
constexpr juce::uint32 fieldFocusedOutlineColour = 0xff404040;
constexpr juce::uint32 fieldHighlightColour = 0xff404040;
constexpr juce::uint32 placeholderColour = 0xff505050;
constexpr juce::uint32 bodyColour = 0xff1c1c1c;        // RGB 28, 28, 28
constexpr juce::uint32 titleBandColour = 0xff383838;   // RGB 56, 56, 56
constexpr juce::uint32 titleRuleColour = 0xff1a1a1a;   // RGB 26, 26, 26
constexpr juce::uint32 borderColour = 0xff0e0e0e;
constexpr juce::uint32 closeCrossColour = 0xff666666;
constexpr juce::uint32 closeCrossHoverColour = 0xff999999;
constexpr juce::uint32 buttonDownColour = 0xffe0e0e0;
constexpr juce::uint32 buttonHoverColour = 0xfff0f0f0;
constexpr juce::uint32 buttonOutlineColour = 0xffb0b0b0;
constexpr juce::uint32 buttonTextColour = 0xffb0b0b0;
constexpr juce::uint32 buttonTextLitColour = 0xff0a0a0a;

constexpr float overlayAlpha = 0.6f;
// Long enough for the focus calls that follow addToDesktop() in showModernStyledDialog() to run
// first; the field then takes the focus last.
constexpr int textFieldFocusDelayMs = 50;

// A borderless window with no taskbar entry.
constexpr int windowStyle = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow;

juce::Font plainFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

/** The dark veil over the dialog's parent. */
class DimmedOverlay : public juce::Component
{
public:
    DimmedOverlay() = default;
    ~DimmedOverlay() override = default;

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick)
            onClick();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black.withAlpha (alpha));
    }

    std::function<void()> onClick;
    float alpha = overlayAlpha;
};

/** Ends the window's modal loop when the parent is deleted while the dialog is open.
    The loop is ended from a deferred step: the parent is half destroyed when it tells. */
class ParentDeletionWatcher : private juce::ComponentListener
{
public:
    // Both pointers are SafePointers, so each turns null by itself when its component is deleted.
    // The watcher registers on the parent here and has to live for the length of the modal loop.
    ParentDeletionWatcher (juce::Component& parentToWatch, juce::Component& modalWindow)
        : parent (&parentToWatch), window (&modalWindow)
    {
        parentToWatch.addComponentListener (this);
    }

    ~ParentDeletionWatcher() override
    {
        // A parent that was deleted in the meantime has taken its listener list with it, so there
        // is nothing left to unregister from.
        if (parent != nullptr)
            parent->removeComponentListener (this);
    }

private:
    void componentBeingDeleted (juce::Component&) override
    {
        // Captures a copy of the window pointer rather than `this`, because the watcher may be
        // gone when the message is delivered. The exit code 0 is the same one the buttons use; the
        // deletion is recognised later from the null parent pointer.
        juce::MessageManager::callAsync ([safeWindow = window]
        {
            if (safeWindow != nullptr)
                safeWindow->exitModalState (0);
        });
    }

    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<juce::Component> window;
};

// Centres in screen coordinates. A target at (100, 50) of size 800 x 600 has its centre at (500,
// 350), so a 380 x 260 window without a parent gets its top left corner at (310, 220). A window
// that has a parent needs the centre converted into that parent's coordinates first.
void centreOverComponent (juce::Component& window, const juce::Component& target, int width, int height)
{
    const auto targetBounds = target.getScreenBounds();
    const juce::Point<int> centre (targetBounds.getX() + targetBounds.getWidth() / 2,
                                   targetBounds.getY() + targetBounds.getHeight() / 2);

    if (width > 0 && height > 0)
        window.setSize (width, height);

    if (auto* windowParent = window.getParentComponent())
        window.setCentrePosition (windowParent->getLocalPoint (nullptr, centre));
    else
        window.setBounds (centre.x - width / 2, centre.y - height / 2, width, height);
}
} // namespace

// Stores a reference, not a copy, of the options; buttonClicked() and parentHierarchyChanged()
// still read it long after construction.
ModernStyledDialog::ModernStyledDialog (const Options& dialogOptions)
    : options (dialogOptions)
{
    titleLabel.setText (options.title, juce::dontSendNotification);
    titleLabel.setFont (plainFont (20.0f));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (titleTextColour));
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    // The button carries no text of its own: its look and feel draws the cross in place of the
    // text, over a transparent background.
    closeButton.setButtonText ({});
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    closeButton.addListener (this);
    closeButtonLookAndFeel = std::make_unique<CloseButtonLookAndFeel>();
    closeButton.setLookAndFeel (closeButtonLookAndFeel.get());
    addAndMakeVisible (closeButton);

    // With type 0 the pointer stays null, and resized() then reserves no space for an icon.
    if (options.showIcon && options.iconType != 0)
    {
        icon = std::make_unique<DialogIconComponent> (options.iconType);
        addAndMakeVisible (*icon);
    }

    // Without a message the label is not made visible, which is what resized() tests before giving
    // it room. The field caption, the text field and the cancel button follow the same scheme.
    if (options.message.isNotEmpty())
    {
        messageLabel.setText (options.message, juce::dontSendNotification);
        messageLabel.setFont (plainFont (16.0f));
        messageLabel.setColour (juce::Label::textColourId, juce::Colour (messageTextColour));
        messageLabel.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (messageLabel);
    }

    if (options.showTextField)
    {
        if (options.fieldLabelText.isNotEmpty())
        {
            fieldLabel.setText (options.fieldLabelText, juce::dontSendNotification);
            fieldLabel.setFont (plainFont (16.0f));
            fieldLabel.setColour (juce::Label::textColourId, juce::Colour (captionTextColour));
            addAndMakeVisible (fieldLabel);
        }

        // Colours and font first: the field gives them to the text it receives.
        textField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (fieldBackgroundColour));
        textField.setColour (juce::TextEditor::textColourId, juce::Colour (fieldTextColour));
        textField.setColour (juce::TextEditor::outlineColourId, juce::Colour (fieldOutlineColour));
        textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (fieldFocusedOutlineColour));
        textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (fieldHighlightColour));
        textField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        textField.setFont (plainFont (15.0f));
        textField.setText (options.initialText, true);
        textField.setTextToShowWhenEmpty (options.placeholderText, juce::Colour (placeholderColour));
        addAndMakeVisible (textField);
    }

    confirmButton.setButtonText (options.confirmButtonText);
    confirmButtonLookAndFeel = std::make_unique<ModernButtonLookAndFeel>();
    confirmButton.setLookAndFeel (confirmButtonLookAndFeel.get());
    confirmButton.addListener (this);
    addAndMakeVisible (confirmButton);

    // An empty text leaves the cancel button out: the confirm button then takes the whole row and
    // Escape goes to the close button.
    if (options.cancelButtonText.isNotEmpty())
    {
        cancelButton.setButtonText (options.cancelButtonText);
        cancelButtonLookAndFeel = std::make_unique<ModernButtonLookAndFeel>();
        cancelButton.setLookAndFeel (cancelButtonLookAndFeel.get());
        cancelButton.addListener (this);
        addAndMakeVisible (cancelButton);
    }

    // The icon row counts whenever the icon is meant to show, even with no glyph.
    const auto height = baseHeight
                        + (options.showIcon ? iconRowHeight : 0)
                        + (options.message.isNotEmpty() ? messageRowHeight : 0)
                        + (options.showTextField ? fieldRowHeight : 0);
    // Comes after the children are added, because the size change runs resized(), which places the
    // parts that are visible by then.
    setSize (dialogWidth, height);

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    setVisible (true);
    // Holds because paint() fills the whole area with an opaque colour; a translucent body would
    // need this removed.
    setOpaque (true);
}

ModernStyledDialog::~ModernStyledDialog()
{
    // Drops a focus request that is still waiting for its 50 milliseconds.
    stopTimer();
    // The look and feel objects are declared after the buttons and so are destroyed before them;
    // the buttons must let go of them here. For a cancel button that was never set up, these calls
    // change nothing.
    closeButton.setLookAndFeel (nullptr);
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);

    closeButton.removeListener (this);
    confirmButton.removeListener (this);
    cancelButton.removeListener (this);
}

void ModernStyledDialog::focusTextField()
{
    textField.grabKeyboardFocus();
    textField.selectAll();
}

void ModernStyledDialog::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());

    g.fillAll (juce::Colour (bodyColour));

    g.setColour (juce::Colour (titleBandColour));
    g.fillRect (0, 0, getWidth(), titleBandHeight);
    g.setColour (juce::Colour (titleRuleColour));
    g.drawLine (0.0f, (float) titleBandHeight, width, (float) titleBandHeight, 3.0f);

    g.setColour (juce::Colour (borderColour));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 3.0f, 1.0f);
}

// Works down from the top for the content and up from the bottom for the buttons. In a 380 x 260
// dialog with a captioned field, the column starts at y = 70 and is 300 wide: caption 70 to 108,
// field 113 to 148, buttons 172 to 212.
void ModernStyledDialog::resized()
{
    auto area = getLocalBounds();

    auto header = area.removeFromTop (headerHeight);
    titleLabel.setBounds (header.reduced (15, 10));
    closeButton.setBounds (header.removeFromRight (closeCornerWidth).reduced (10));

    area.removeFromTop (contentGap);
    auto column = area.reduced (contentInset, 0);

    if (icon != nullptr)
    {
        // The icon is larger than the strip it is centred on: with the strip at y 70 to 80, the
        // 60-pixel square spans 45 to 105, while the column moves down by just 20.
        const auto strip = column.removeFromTop (10);
        icon->setBounds (juce::Rectangle<int> (iconSize, iconSize).withCentre (strip.getCentre()));
        column.removeFromTop (10);
    }

    if (messageLabel.isVisible())
    {
        // Room for about four lines of text: with the 16-point font, 64 + 10 = 74 pixels.
        const auto messageHeight = static_cast<int> (messageLabel.getFont().getHeight() * 4.0f) + 10;
        messageLabel.setBounds (column.removeFromTop (messageHeight));
        column.removeFromTop (15);
    }

    if (textField.isVisible())
    {
        if (fieldLabel.isVisible())
        {
            fieldLabel.setBounds (column.removeFromTop (38));
            column.removeFromTop (5);
        }

        textField.setBounds (column.removeFromTop (35));
    }

    auto buttonArea = getLocalBounds().removeFromBottom (buttonAreaHeight);
    buttonArea.removeFromTop (buttonRowOffset);
    auto row = buttonArea.removeFromTop (buttonHeight).reduced (contentInset, 0);

    if (cancelButton.isVisible())
    {
        // In a 300-pixel row the cancel button gets (300 - 15) / 2 = 142 pixels, rounded down, and
        // the confirm button the remaining 143.
        cancelButton.setBounds (row.removeFromLeft ((row.getWidth() - buttonGap) / 2));
        row.removeFromLeft (buttonGap);
    }

    confirmButton.setBounds (row);
}

// Turns the keys into button clicks, so that keyboard and mouse share the path through
// buttonClicked(). triggerClick() posts the click, so the dialog is still open when this returns.
// Other keys are reported as unhandled.
bool ModernStyledDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        confirmButton.triggerClick();
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        if (cancelButton.isVisible())
            cancelButton.triggerClick();
        else
            closeButton.triggerClick();

        return true;
    }

    return false;
}

// The answer is stored before the loop is ended, since showModernStyledDialog() reads it as soon
// as the loop returns. Cancel and the close cross give the same answer: not confirmed, with empty
// text.
void ModernStyledDialog::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
    {
        result.confirmed = true;

        if (options.showTextField)
            result.text = textField.getText();
    }
    else if (button == &cancelButton || button == &closeButton)
    {
        result.confirmed = false;
        result.text = {};
    }
    else
    {
        return;
    }

    if (auto* window = findParentComponentOfClass<CustomDialogWindow>())
        window->exitModalState (0);
}

bool ModernStyledDialog::isInDragZone (juce::Point<int> position) const
{
    // In a dialog 380 wide this is y below 50 and x below 330, which leaves the corner of the
    // close cross out.
    return position.y < headerHeight && position.x < getWidth() - closeCornerWidth;
}

void ModernStyledDialog::mouseDown (const juce::MouseEvent& e)
{
    if (isInDragZone (e.getPosition()))
        dragger.startDraggingComponent (getTopLevelComponent(), e);
}

void ModernStyledDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Tests where the press began, not where the pointer is now, because mouseDown() prepares the
    // dragger just for presses inside the zone.
    if (isInDragZone (e.getMouseDownPosition()))
        dragger.dragComponent (getTopLevelComponent(), e, nullptr);
}

// Also called while the window is still being assembled, when nothing is showing and focus cannot
// be taken. The call that matters comes when the window is added to the desktop.
void ModernStyledDialog::parentHierarchyChanged()
{
    if (! isShowing())
        return;

    grabKeyboardFocus();

    if (options.showTextField)
    {
        // The dialog's own timer, not a free-standing delayed call: one still
        // pending when the plug-in unloads would never be freed.
        startTimer (textFieldFocusDelayMs);
    }
}

void ModernStyledDialog::timerCallback()
{
    // Makes the timer fire once per start; without it the field would take the focus back and
    // reselect its text every 50 milliseconds.
    stopTimer();

    if (textField.isShowing())
        focusTextField();
}

void ModernStyledDialog::CloseButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                 bool isHighlighted, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto centre = bounds.getCentre();
    // Half the extent of the cross: 0.15 of the shorter side, so a 30 x 30 button gives 4.5 and a
    // cross 9 pixels across.
    const auto d = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f * 0.6f * 0.5f;

    juce::Path cross;
    cross.startNewSubPath (centre.x - d, centre.y - d);
    cross.lineTo (centre.x + d, centre.y + d);
    cross.startNewSubPath (centre.x + d, centre.y - d);
    cross.lineTo (centre.x - d, centre.y + d);

    g.setColour (juce::Colour (isHighlighted ? closeCrossHoverColour : closeCrossColour));
    g.strokePath (cross, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void ModernStyledDialog::ModernButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                        const juce::Colour&, bool isHighlighted,
                                                                        bool isDown)
{
    const auto r = button.getLocalBounds().toFloat().reduced (0.5f);

    // Pressed is tested first because a pressed button is normally hovered too. In the resting
    // state nothing is filled, and the dialog's body shows inside the outline.
    if (isDown)
    {
        g.setColour (juce::Colour (buttonDownColour));
        g.fillRoundedRectangle (r, 10.0f);
    }
    else if (isHighlighted)
    {
        g.setColour (juce::Colour (buttonHoverColour));
        g.fillRoundedRectangle (r, 10.0f);
    }

    g.setColour (juce::Colour (buttonOutlineColour));
    g.drawRoundedRectangle (r, 10.0f, 2.0f);
}

void ModernStyledDialog::ModernButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                  bool isHighlighted, bool isDown)
{
    const auto font = plainFont (14.0f);
    g.setFont (font);
    g.setColour (juce::Colour (isHighlighted || isDown ? buttonTextLitColour : buttonTextColour));

    // The framework's classic placement: indents that grow with the corner, capped by the font.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto fontLimit = juce::roundToInt (font.getHeight() * 0.6f);
    // For a 143 x 40 button the corner is 20 and the font limit round(14 * 0.6) = 8, so each side
    // indent is min(8, 12) = 8 and the text gets 127 pixels. A connected side would use a quarter
    // of the corner instead of half.
    const auto leftIndent = juce::jmin (fontLimit, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontLimit, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

// Takes the options by value: the dialog refers to this copy, which lives until the function
// returns, after the window has been reset.
ModernStyledDialog::Result showModernStyledDialog (juce::Component* parent, ModernStyledDialog::Options options)
{
    if (parent == nullptr)
        return {};

    // The modal loop can outlive the parent, so `parent` itself must not be used after it; this
    // pointer tells whether it still exists.
    const juce::Component::SafePointer<juce::Component> safeParent (parent);

    auto overlay = std::make_unique<DimmedOverlay>();
    // The veil takes the clicks itself, so they do not reach the parent's controls beneath it.
    overlay->setInterceptsMouseClicks (true, false);
    overlay->setAlwaysOnTop (true);
    overlay->setBounds (parent->getLocalBounds());
    parent->addAndMakeVisible (*overlay);

    auto* dialog = new ModernStyledDialog (options);
    auto window = std::make_unique<CustomDialogWindow> (dialog);
    const auto width = window->getWidth();
    const auto height = window->getHeight();

    auto* topLevel = parent->getTopLevelComponent();

    // A parent that is not on the desktop has no usable screen position, so the window falls back
    // to the framework's own centring.
    if (topLevel != nullptr && topLevel->isOnDesktop())
        centreOverComponent (*window, *topLevel, width, height);
    else
        window->centreWithSize (width, height);

    if (options.showTextField)
        dialog->focusTextField();

    // Always on top and visible before the window gets its peer: the peer is then made
    // once, and the dialog sees itself showing when it arrives on the desktop.
    window->setAlwaysOnTop (true);
    window->setVisible (true);
    window->addToDesktop (windowStyle);
    window->toFront (true);
    window->grabKeyboardFocus();
    dialog->grabKeyboardFocus();

    {
        // The inner block ends the watching as soon as the loop returns, before the overlay and
        // window are taken down.
        const ParentDeletionWatcher watcher (*parent, *window);
        window->runModalLoop();
    }

    // Copies the answer, because getResult() returns a reference into the dialog.
    auto result = dialog->getResult();

    // Overrides whatever was stored, even a confirmed answer, so that the caller does not act on a
    // parent that is gone.
    if (safeParent == nullptr)
        result = { false, {}, true };

    overlay.reset();
    window.reset();
    return result;
}
