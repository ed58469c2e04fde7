/*
 * Builds, shows and hides a small modal-looking panel inside another component. Showing it adds it
 * as a child, centres it and asks for keyboard focus, which Escape handling depends on. The cross,
 * a click on the surface and Escape all end in close(), which hides the box and then tells the
 * owner through onClose. The cross and the web label are child components that take their own
 * clicks, while the remaining text is painted directly, so the positions in resized() and paint()
 * must be kept in step.
 */
#include "editor/AboutDialog.h"

#if ! defined (JucePlugin_ManufacturerWebsite) || ! defined (JucePlugin_Name) || ! defined (JucePlugin_VersionString)
 #error "The about box takes the maker's site, the name and the version from the plug-in's build settings"
#endif

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;
constexpr juce::uint32 greyColour = 0xff808080;
constexpr juce::uint32 linkColour = 0xffff9944;
constexpr juce::uint32 linkHoverColour = 0xffffaa66;
constexpr float shadowAlpha = 0.3f;
constexpr float borderAlpha = 0.3f;
constexpr float signAlpha = 0.8f;
constexpr float crossHoverAlpha = 0.9f;
constexpr float crossAlpha = 0.7f;
constexpr float cornerSize = 10.0f;

const char* const processorText = "Intel";

juce::Font aboutFont (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

// The first macro is wrapped in a juce::String because two plain literals cannot be joined with +.
juce::String versionLine()
{
    return juce::String (JucePlugin_Name) + " v" + JucePlugin_VersionString;
}
} // namespace

// Taking just the domain drops the scheme and path of the build setting; the label shows this same
// domain.
juce::URL AboutDialog::getWebsiteUrl()
{
    // The build settings name the site; the box always opens its host over https.
    return juce::URL ("https://" + juce::URL (JucePlugin_ManufacturerWebsite).getDomain());
}

//==============================================================================
AboutDialog::CloseButton::CloseButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // paint() picks its colour from isMouseOver(), so the cross must be repainted when the mouse
    // enters or leaves.
    setRepaintsOnMouseActivity (true);
}

AboutDialog::CloseButton::~CloseButton() = default;

void AboutDialog::CloseButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void AboutDialog::CloseButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto centre = bounds.getCentre();
    // Half of the half-width: a 25 pixel button gives 6.25, so the cross spans the middle 12.5
    // pixels.
    const auto d = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f * 0.5f;

    g.setColour (isMouseOver() ? juce::Colours::white.withAlpha (crossHoverAlpha)
                               : juce::Colour (greyColour).withAlpha (crossAlpha));
    g.drawLine (centre.x - d, centre.y - d, centre.x + d, centre.y + d, 2.0f);
    g.drawLine (centre.x - d, centre.y + d, centre.x + d, centre.y - d, 2.0f);
}

//==============================================================================
AboutDialog::WebsiteLabel::WebsiteLabel()
    : openUrl ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

AboutDialog::WebsiteLabel::~WebsiteLabel() = default;

void AboutDialog::WebsiteLabel::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, juce::Colour (linkHoverColour));
    repaint();
}

void AboutDialog::WebsiteLabel::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, juce::Colour (linkColour));
    repaint();
}

// JUCE sends the press to the label and not on to its parent, so the dialog's own mouseDown does
// not run and the box stays open.
void AboutDialog::WebsiteLabel::mouseDown (const juce::MouseEvent&)
{
    if (openUrl)
        openUrl (getWebsiteUrl());
}

//==============================================================================
AboutDialog::AboutDialog()
{
    setAlwaysOnTop (true);
    // Without this, grabKeyboardFocus() would not settle on the box and Escape would not reach
    // keyPressed().
    setWantsKeyboardFocus (true);

    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    websiteLabel.setText (getWebsiteUrl().getDomain(), juce::dontSendNotification);
    websiteLabel.setJustificationType (juce::Justification::left);
    websiteLabel.setFont (aboutFont (14.0f, true));
    websiteLabel.setColour (juce::Label::textColourId, juce::Colour (linkColour));
    addAndMakeVisible (websiteLabel);

    processorName = processorText;
}

AboutDialog::~AboutDialog() = default;

// The position is worked out on each call: in a 1000 x 600 parent the box lands at (275, 160).
// After a close the box is still a child, so a later call just shows it again. The parent does not
// take ownership.
void AboutDialog::showCentredIn (juce::Component& topLevel)
{
    topLevel.addAndMakeVisible (*this);
    setBounds ((topLevel.getWidth() - width) / 2, (topLevel.getHeight() - height) / 2, width, height);
    setVisible (true);
    toFront (true); // takes the focus once the box is showing
}

void AboutDialog::takeFocusWhenShowing()
{
    // Focus can only go to a component on the screen: a box not showing yet takes
    // it when it is shown, or when it moves into a window that is.
    if (isShowing())
        grabKeyboardFocus();
}

// Hidden first, so the handler already finds the box invisible. With no handler set, the box
// simply hides.
void AboutDialog::close()
{
    setVisible (false);

    if (onClose)
        onClose();
}

void AboutDialog::mouseDown (const juce::MouseEvent&)
{
    close();
}

// Also runs on hiding, where the isShowing() test keeps the box from grabbing the focus back.
void AboutDialog::visibilityChanged()
{
    takeFocusWhenShowing();
}

void AboutDialog::parentHierarchyChanged()
{
    takeFocusWhenShowing();
}

// Comparing the key code ignores modifiers, so Shift+Escape closes the box too. Returning false
// leaves other keys to the parent components.
bool AboutDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    return false;
}

void AboutDialog::resized()
{
    closeButton.setBounds (getWidth() - 35, 10, 25, 25);
    // Continues the painted "Website:" text, which starts at 25, is 80 wide and shares this top
    // and height.
    websiteLabel.setBounds (105, 65, 250, 22);
}

void AboutDialog::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = getWidth();

    // Painted back to front: the panel has to cover the shadow, and the border and text go over
    // the panel.
    g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
    g.fillRoundedRectangle (bounds.translated (3.0f, 3.0f), cornerSize);

    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (juce::Colour (greyColour).withAlpha (borderAlpha));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (signAlpha));
    g.drawEllipse (20.0f, 15.0f, 30.0f, 30.0f, 2.0f);
    g.setFont (aboutFont (20.0f, true));
    g.drawText ("i", 20, 15, 30, 30, juce::Justification::centred, true);

    g.setColour (juce::Colours::white);
    g.setFont (aboutFont (18.0f, true));
    g.drawText ("ABOUT", 60, 15, 100, 30, juce::Justification::left, true);

    g.setFont (aboutFont (16.0f, true));
    // At the width of 450 this area runs from 190 to 370, between the title, which ends at 160,
    // and the cross, which starts at 415.
    g.drawText (versionLine(), w - 260, 18, 180, 25, juce::Justification::right, true);

    g.setFont (aboutFont (13.0f, false));
    g.drawText ("Website:", 25, 65, 80, 22, juce::Justification::left, true);
    g.drawText ("Processor: " + processorName, 25, 95, w - 50, 22, juce::Justification::left, true);
}
