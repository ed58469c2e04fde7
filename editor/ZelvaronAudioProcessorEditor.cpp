/*
 * Builds the plug-in window, keeps its controls in step with the processor's parameters and paints
 * what is not a child component. A user's action travels from a control's callback to its
 * parameter and on to the host. Changes made elsewhere come back through a timer that polls the
 * parameters and sets the controls without notification, so the two directions do not chase one
 * another. The controls are laid out in design pixels under one shared transform, while the
 * painting works in window pixels and scales by hand. Controls have to exist before their
 * callbacks are bound, and both steps come before the first sizing of the window.
 */
#include "editor/ZelvaronAudioProcessorEditor.h"

#include "editor/AutoGainButtonLookAndFeel.h"
#include "editor/EditorImageCache.h"
#include "editor/EditorLayout.h"
#include "presets/PresetDialogOptions.h"
#include "processor/ZelvaronAudioProcessor.h"

#include <BinaryData.h>

#include <cmath>
#include <tuple>

namespace
{
    const juce::Colour bandColour { 0xff1a1a1a };
    const juce::Colour bandEdgeColour { 0xff3a3a3a };
    const juce::Colour missingBackgroundTop { 0xff0a0a0a };
    const juce::Colour missingBackgroundBottom { 0xff1a1a1a };
    const juce::Colour missingBackgroundText { 0xffff0000 };
    const juce::Colour inactiveSlotText { 0xff666666 };
    // The veil is black at this opacity, so the controls still show dimly while the plug-in is
    // bypassed.
    constexpr float veilAlpha = 0.6f;
    constexpr float idleCaptionAlpha = 0.4f;
    constexpr float aboutIdleAlpha = 0.6f;
    constexpr float readoutFontHeight = 17.0f; // window pixels
    constexpr float veilFontHeight = 120.0f;   // design pixels
    constexpr float captionFontHeight = 51.0f;
    constexpr float statusFontHeight = 60.0f;
    constexpr float missingBackgroundFontHeight = 20.0f;
    // The drag distance that spans a knob's whole range in slider styles that follow relative
    // movement: at 1000, a range of 0 to 10 moves by 0.01 per pixel.
    constexpr int knobDragSensitivity = 1000;
    // The six image knobs share this frame count, so a replacement strip has to hold the same
    // number of frames.
    constexpr int knobFrames = 128;
    constexpr int refreshRateHz = 30;

    // The cache finds an image by the address of its data, so repeated requests share one set of
    // decoded pixels. Whoever wants to alter the pixels has to copy the image first. Data that
    // cannot be decoded gives an invalid image, which the drawing code tests for.
    juce::Image imageFromMemory (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // The value the window shows and draws. A host can set a parameter to a value that
    // is not a number; the window then shows the parameter's default, since a slider
    // given NaN never settles (NaN equals nothing, so every update schedules another).
    float valueOf (const juce::RangedAudioParameter* parameter)
    {
        // getValue is normalised, so it is brought back to the parameter's own units: 0.5 in a
        // linear range of 0 to 10 becomes 5.
        const auto value = parameter->convertFrom0to1 (parameter->getValue());

        // The test turns away infinities as well as NaN, so callers may round or cast the result
        // to an integer.
        if (std::isfinite (value))
            return value;

        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Reads through valueOf, so a value that is not a number falls back to the parameter's default
    // state instead of comparing as off.
    bool isOn (const juce::AudioParameterBool* parameter)
    {
        return valueOf (parameter) >= 0.5f;
    }

    // Both casts cut towards zero: 440.9 reads "440" and 12750 reads "12k". The high-pass range
    // ends at 500 and so stays in plain hertz, while the low-pass range starts at 8000 and so
    // reads in thousands.
    juce::String frequencyText (double value)
    {
        const auto v = (float) value;

        if (v < 1000.0f)
            return juce::String ((int) v);

        return juce::String ((int) (v / 1000.0f)) + "k";
    }

    // Turns on the button at the selected position and turns the others off, without notifying
    // them, so a refresh cannot write a parameter. The position counts null buttons too, which
    // keeps the remaining ones matched to the parameter's values. A selection outside the list
    // leaves the whole group off.
    void setToggles (std::initializer_list<juce::Button*> buttons, int selected)
    {
        int index = 0;

        for (auto* button : buttons)
        {
            if (button != nullptr)
                button->setToggleState (index == selected, juce::dontSendNotification);

            ++index;
        }
    }

    // The limits run from high to low, so the first match is the highest listed rate not above the
    // given one: 100000 gives "96k". Anything below 48000 reads "44.1k", including the 0 that JUCE
    // reports before a rate has been set.
    juce::String rateLabel (double rate)
    {
        if (rate >= 192000.0) return "192k";
        if (rate >= 176400.0) return "176.4k";
        if (rate >= 96000.0) return "96k";
        if (rate >= 88200.0) return "88.2k";
        if (rate >= 48000.0) return "48k";
        return "44.1k";
    }

    // Rounds rather than truncates, so a conversion that lands a hair below a whole number, such
    // as 1.9999, still gives 2.
    int indexOf (const juce::AudioParameterInt* parameter)
    {
        return juce::roundToInt (valueOf (parameter));
    }

    // juce::Slider has no such flag, so the two image knob classes are tried in turn. A slider of
    // another class is left as it is.
    void setValuePopupEnabled (juce::Slider& knob, bool enabled)
    {
        if (auto* strip = dynamic_cast<FilmstripSlider*> (&knob))
            strip->valuePopupEnabled = enabled;
        else if (auto* large = dynamic_cast<FilmstripSlider2*> (&knob))
            large->valuePopupEnabled = enabled;
    }

    // The range has to be set before the value, because setValue clamps to the range in force. A
    // new JUCE slider runs from 0 to 10, so a low-pass value of 20000 set first would be cut to
    // 10.
    void configureKnob (juce::Slider& knob, double minimum, double maximum, double interval, double resetValue,
                        float value)
    {
        knob.setRange (minimum, maximum, interval);
        knob.setMouseDragSensitivity (knobDragSensitivity);
        // A double-click, or a single click with alt held, returns the knob to resetValue. JUCE
        // notifies for that reset, so it reaches the parameter like a turn of the knob.
        knob.setDoubleClickReturnValue (true, resetValue, juce::ModifierKeys::altModifier);
        // Showing the parameter writes nothing back: only a user's turn of the knob does.
        knob.setValue (value, juce::dontSendNotification);
    }

    // An image knob takes presses on the face it shows only: the rectangles of the
    // Spatial and drive knobs, and of the Thrust and tone knobs, overlap.
    void takePressesInsideRing (FilmstripKnob& knob, const EditorLayout::KnobRadii& radii)
    {
        const auto radius = radii.ringOuterEdge();
        juce::Path ring;
        // The hit area is centred on (0, 0), as the window shape below is, so a radius of 50
        // covers -50 to 50 on both axes.
        ring.addEllipse (-radius, -radius, 2.0f * radius, 2.0f * radius);
        knob.setHitArea (ring);
    }

    void takePressesInsideWindow (FilmstripKnob& knob)
    {
        // The shape is made from the knob's current size, so the knob needs one first. Without a
        // width it keeps the hit area it had. resized() moves these knobs without changing their
        // size, so the shape built once in the constructor goes on fitting.
        if (knob.getWidth() <= 0)
            return;

        juce::Path window;
        window.addRoundedRectangle (knob.getLocalBounds().toFloat().withCentre ({})
                                        .reduced (EditorLayout::stripWindowInset),
                                    EditorLayout::stripWindowCorner);
        knob.setHitArea (window);
    }

    void configureCaption (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        // The height is in design pixels; the label's transform scales the text along with the
        // window.
        label.setFont (juce::Font (captionFontHeight, juce::Font::bold));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    }
}

// The order of the steps matters. The binding methods skip null controls, so an image control
// created after them would silently stay without callbacks. The stored settings are read before
// setSize, because setSize runs resized(), which places the children and hands the current size to
// the settings again.
ZelvaronAudioProcessorEditor::ZelvaronAudioProcessorEditor (ZelvaronAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    auto& proc = audioProcessor;

    // The large strips decode in parallel; the calls below then hit the cache.
    EditorImageCache::prefetch();
    // These two images are members because paint() draws them later, and resized() needs the
    // logo's size to place the bypass button. The strips below are handed to their controls and
    // not kept here.
    backgroundImage = imageFromMemory (BinaryData::Background_main_png, BinaryData::Background_main_pngSize);
    logoImage = imageFromMemory (BinaryData::logozelvaron_png, BinaryData::logozelvaron_pngSize);
    const auto driveStrip = imageFromMemory (BinaryData::Drive_knob_png, BinaryData::Drive_knob_pngSize);
    const auto toneStrip = imageFromMemory (BinaryData::Tone_knob_png, BinaryData::Tone_knob_pngSize);
    const auto inputStrip = imageFromMemory (BinaryData::Input_knob_png, BinaryData::Input_knob_pngSize);
    const auto outputStrip = imageFromMemory (BinaryData::Output_knob_png, BinaryData::Output_knob_pngSize);
    const auto spatialStrip = imageFromMemory (BinaryData::Spatial_knob_png, BinaryData::Spatial_knob_pngSize);
    const auto thrustStrip = imageFromMemory (BinaryData::ThrustKnob_png, BinaryData::ThrustKnob_pngSize);
    const auto modelAStrip = imageFromMemory (BinaryData::ModelA_button_png, BinaryData::ModelA_button_pngSize);
    const auto modelBStrip = imageFromMemory (BinaryData::ModelB_button_png, BinaryData::ModelB_button_pngSize);
    const auto modelCStrip = imageFromMemory (BinaryData::ModelC_button_png, BinaryData::ModelC_button_pngSize);
    const auto pultecStrip = imageFromMemory (BinaryData::Pultec_button_png, BinaryData::Pultec_button_pngSize);
    const auto presenceStrip = imageFromMemory (BinaryData::Presence_button_png, BinaryData::Presence_button_pngSize);
    const auto lofiWarmStrip = imageFromMemory (BinaryData::LofiWarm_button_png, BinaryData::LofiWarm_button_pngSize);
    const auto prePostStrip = imageFromMemory (BinaryData::pre_post_button_png, BinaryData::pre_post_button_pngSize);
    const auto tubeStrip = imageFromMemory (BinaryData::Tubes_Inside_png, BinaryData::Tubes_Inside_pngSize);

    driveKnob = std::make_unique<FilmstripSlider2> (driveStrip, knobFrames);
    // Drive resets to 1.0, whereas the other five image knobs reset to 0.0.
    configureKnob (*driveKnob, 0.0, 10.0, 0.001, 1.0, valueOf (proc.driveParam));
    addAndMakeVisible (*driveKnob);

    toneKnob = std::make_unique<FilmstripSlider2> (toneStrip, knobFrames);
    configureKnob (*toneKnob, 0.0, 10.0, 0.001, 0.0, valueOf (proc.toneParam));
    addAndMakeVisible (*toneKnob);

    inputKnob = std::make_unique<FilmstripSlider> (inputStrip, knobFrames);
    configureKnob (*inputKnob, -10.0, 10.0, 0.01, 0.0, valueOf (proc.inputTrimParam));
    addAndMakeVisible (*inputKnob);

    outputKnob = std::make_unique<FilmstripSlider> (outputStrip, knobFrames);
    configureKnob (*outputKnob, -10.0, 10.0, 0.01, 0.0, valueOf (proc.outputTrimParam));
    addAndMakeVisible (*outputKnob);

    // These two strips sit under the background: the editor's paint draws them.
    spatialKnob = std::make_unique<FilmstripSlider> (spatialStrip, knobFrames);
    configureKnob (*spatialKnob, 0.0, 10.0, 0.01, 0.0, valueOf (proc.spatialParam));
    spatialKnob->paintedByOwner = true;
    addAndMakeVisible (*spatialKnob);

    thrustKnob = std::make_unique<FilmstripSlider> (thrustStrip, knobFrames);
    configureKnob (*thrustKnob, 0.0, 10.0, 0.01, 0.0, valueOf (proc.thrustParam));
    thrustKnob->paintedByOwner = true;
    addAndMakeVisible (*thrustKnob);

    takePressesInsideRing (*driveKnob, EditorLayout::largeKnob);
    takePressesInsideRing (*toneKnob, EditorLayout::largeKnob);
    takePressesInsideRing (*inputKnob, EditorLayout::smallKnob);
    takePressesInsideRing (*outputKnob, EditorLayout::smallKnob);
    takePressesInsideWindow (*spatialKnob);
    takePressesInsideWindow (*thrustKnob);

    // The parameter's value is a position in the order A, B, C. The timer and the click handlers
    // rely on the same order, so a change to it has to be made in those places together.
    const int model = indexOf (proc.driveModelParam);
    modelAButton = std::make_unique<FilmstripButton> (modelAStrip);
    modelBButton = std::make_unique<FilmstripButton> (modelBStrip);
    modelCButton = std::make_unique<FilmstripButton> (modelCStrip);
    modelAButton->setToggleState (model == 0, juce::dontSendNotification);
    modelBButton->setToggleState (model == 1, juce::dontSendNotification);
    modelCButton->setToggleState (model == 2, juce::dontSendNotification);
    addAndMakeVisible (*modelAButton);
    addAndMakeVisible (*modelBButton);
    addAndMakeVisible (*modelCButton);

    const int toneMode = indexOf (proc.toneModeParam);
    pultecButton = std::make_unique<FilmstripButton> (pultecStrip);
    presenceButton = std::make_unique<FilmstripButton> (presenceStrip);
    lofiWarmButton = std::make_unique<FilmstripButton> (lofiWarmStrip);
    pultecButton->setToggleState (toneMode == 0, juce::dontSendNotification);
    presenceButton->setToggleState (toneMode == 1, juce::dontSendNotification);
    lofiWarmButton->setToggleState (toneMode == 2, juce::dontSendNotification);
    addAndMakeVisible (*pultecButton);
    addAndMakeVisible (*presenceButton);
    addAndMakeVisible (*lofiWarmButton);

    prePostButton = std::make_unique<PrePostButton> (prePostStrip);
    prePostButton->setToggleState (isOn (proc.thrustPreDriveParam), juce::dontSendNotification);
    // The button flips its own state before onClick runs, which is why the handler reads the
    // toggle state and sends it on as it is.
    prePostButton->setClickingTogglesState (true);
    addAndMakeVisible (*prePostButton);

    tubeGlow = std::make_unique<TubeGlowAnimation> (tubeStrip);
    // The glow is decoration: presses on it pass through to whatever lies beneath.
    tubeGlow->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*tubeGlow);

    configureKnob (mixKnob, 0.0, 100.0, 0.1, 100.0, valueOf (proc.mixParam));
    // The false limits the listener to events on the knob itself and leaves out those on its child
    // components.
    mixKnob.addMouseListener (&mixTooltip, false);
    addAndMakeVisible (mixKnob);
    configureCaption (mixLabel, "MIX");
    addAndMakeVisible (mixLabel);

    configureKnob (hpfKnob, 20.0, 500.0, 1.0, 20.0, valueOf (proc.highpassFreqParam));
    hpfKnob.addMouseListener (&hpfTooltip, false);
    addAndMakeVisible (hpfKnob);
    configureCaption (hpfLabel, "HPF");
    addAndMakeVisible (hpfLabel);

    // The low-pass arc runs from the top of the range down to the value.
    lpfKnob.arcMode = 1;
    lpfKnob.repaint();
    // The low-pass resets to the top of its range and the high-pass to the bottom, so resetting
    // both gives the widest band, 20 Hz to 20 kHz.
    configureKnob (lpfKnob, 8000.0, 20000.0, 1.0, 20000.0, valueOf (proc.lowpassFreqParam));
    lpfKnob.addMouseListener (&lpfTooltip, false);
    addAndMakeVisible (lpfKnob);
    configureCaption (lpfLabel, "LPF");
    addAndMakeVisible (lpfLabel);

    autoGainButton.setToggleState (isOn (proc.autoGainParam), juce::dontSendNotification);
    autoGainButton.addMouseListener (&autoGainTooltip, false);
    autoGainButton.setLookAndFeel (&AutoGainButtonLookAndFeel::getSharedInstance());
    autoGainButton.setButtonText ("AG");
    addAndMakeVisible (autoGainButton);

    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);

    const auto aboutMark = imageFromMemory (BinaryData::KM_W_Logo_png, BinaryData::KM_W_Logo_pngSize);

    // If the mark cannot be decoded, the button goes without pictures but is still placed and
    // still opens the about box.
    if (aboutMark.isValid())
    {
        // The image from the cache shares its pixels with other holders, so the dimming is done on
        // a copy; otherwise it would darken the mark for them and for the lit version made below.
        auto dimmed = aboutMark.createCopy();
        dimmed.multiplyAllAlphas (aboutIdleAlpha);
        const auto lit = aboutMark.createCopy();
        // The first false keeps the button from taking the picture's size, since resized() decides
        // that; the picture is scaled to fit with its proportions kept. The dimmed version shows
        // when idle, the lit one under the mouse and when pressed. The final 0.0f lets transparent
        // pixels of the mark take clicks as well.
        aboutButton.setImages (false, true, true,
                               dimmed, 1.0f, juce::Colours::transparentBlack,
                               lit, 1.0f, juce::Colours::transparentBlack,
                               lit, 1.0f, juce::Colours::transparentBlack, 0.0f);
    }

    aboutButton.addMouseListener (&aboutTooltip, false);
    aboutButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (aboutButton);

    // The selector receives a plain pointer; the processor's smart pointer goes on owning the
    // preset manager.
    presetSelector = std::make_unique<ModernPresetSelectorWrapper> (proc.presetManager.get(), std::function<void()>());
    // The bar dims the whole window while its menu is open.
    presetSelector->selector.overlayParent = this;
    addAndMakeVisible (*presetSelector);

    // The first entry spells out the tuple's type, so that the list has a type to deduce and the
    // shorter braced entries can convert to it.
    for (auto [button, text, tooltip] : { std::tuple<juce::TextButton*, const char*, TooltipMouseListener*> { &prevPresetButton, "<", &prevTooltip },
                                          { &nextPresetButton, ">", &nextTooltip }, { &savePresetButton, "+", &saveTooltip },
                                          { &deletePresetButton, "-", &deleteTooltip } })
    {
        button->addMouseListener (tooltip, false);
        button->setButtonText (text);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setLookAndFeel (&presetNavButtonLookAndFeel);
        addAndMakeVisible (*button);
    }

    abButtonA.addMouseListener (&abATooltip, false);
    abButtonA.setButtonText ("A");
    abButtonA.setLookAndFeel (&abButtonLookAndFeel);
    addAndMakeVisible (abButtonA);
    abButtonB.addMouseListener (&abBTooltip, false);
    abButtonB.setButtonText ("B");
    abButtonB.setLookAndFeel (&abButtonLookAndFeel);
    addAndMakeVisible (abButtonB);
    // The active slot is kept in the processor, so a reopened window lights the slot that was in
    // use when the last one closed.
    updateABButtonColours();

    infoButton.setLookAndFeel (&largeButtonLookAndFeel);
    infoButton.setButtonText ("INFO");
    infoButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.5f));
    infoButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    infoButton.setClickingTogglesState (true);
    addAndMakeVisible (infoButton);

    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setFont (juce::Font (statusFontHeight, juce::Font::plain));
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    statusLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLabel);
    statusLabel.toFront (false);

    bypassButton.setLookAndFeel (&largeButtonLookAndFeel);
    bypassButton.setButtonText ("BYPASS");
    bypassButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    addAndMakeVisible (bypassButton);

    bindParameterControls();
    bindCommandButtons();

    const auto settings = appProperties.read();
    const double ratio = EditorSettings::readSizeRatio (settings);
    // Without a stored choice, hover help starts switched on.
    tooltipsEnabled = settings.getBoolValue (EditorSettings::tooltipsEnabledKey, true);
    // Set without notification, so that showing the stored choice does not run toggleHoverHelp()
    // and write the setting again.
    infoButton.setToggleState (tooltipsEnabled, juce::dontSendNotification);

    for (auto* knob : filmstripKnobs())
        if (knob != nullptr)
            setValuePopupEnabled (*knob, tooltipsEnabled);

    // The constrainer can be null, hence the test. It governs dragging by the user, with the
    // design size as the upper limit, so dragging scales the window down from the design and not
    // beyond it. A host may still impose another aspect, which getDesignArea() copes with.
    if (auto* sizeRules = getConstrainer())
    {
        sizeRules->setFixedAspectRatio (EditorLayout::aspectRatio);
        sizeRules->setSizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight,
                                  EditorLayout::designWidth, EditorLayout::designHeight);
    }

    setResizable (true, true);
    const auto size = EditorLayout::windowSize (ratio);
    setSize (size.getWidth(), size.getHeight());

    // The label is written directly because setStatusText() ignores calls while the editor is not
    // visible, and a JUCE component is not yet visible during its construction.
    if (tooltipsEnabled)
        statusLabel.setText (buildInfoLine(), juce::dontSendNotification);

    startTimerHz (refreshRateHz);
}

ZelvaronAudioProcessorEditor::~ZelvaronAudioProcessorEditor()
{
    // The timer stops first, so that no poll reaches controls that are being taken apart.
    stopTimer();
    releaseAboutBox();

    // JUCE asserts when a look-and-feel is destroyed while a component still uses it. The buttons
    // therefore let go of theirs here, which frees the members from depending on the order in
    // which they are destroyed.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &savePresetButton, &deletePresetButton,
                          &abButtonA, &abButtonB, &bypassButton, &infoButton })
        button->setLookAndFeel (nullptr);

    storeSizeRatio();
}

// Stores the window's scale as its width over the design width: a window half as wide as the
// design gives 0.5. This runs at each step of a resize as well as on closing, so it uses the
// delayed write and not the immediate one that the hover help switch uses.
void ZelvaronAudioProcessorEditor::storeSizeRatio()
{
    // A size a host imposed off the design's aspect is no scale the user chose:
    // the next opening keeps the last one.
    if (EditorLayout::isAtDesignAspect (getWidth(), getHeight()))
        appProperties.writeSizeRatioSoon ((double) ((float) getWidth() / (float) EditorLayout::designWidth));
}

// The one place that decides where the design lies in the window. Layout, painting, the veil and
// the press that lifts it all ask here, which keeps pictures, controls and clickable area aligned.
juce::Rectangle<int> ZelvaronAudioProcessorEditor::getDesignArea() const
{
    return EditorLayout::designArea (getWidth(), getHeight());
}

// Runs whenever the size changes, and first from setSize in the constructor. Image controls may be
// null or have no width, so they go through the two lambdas that test for that, while controls
// held as plain members are placed directly.
void ZelvaronAudioProcessorEditor::resized()
{
    storeSizeRatio();

    const auto transform = EditorLayout::designTransform (getDesignArea());

    // Bounds stay in design pixels at whatever window size; the transform does the scaling and
    // shifting. The child's own drawing and mouse positions therefore stay in design pixels too.
    auto place = [&transform] (juce::Component& child, juce::Rectangle<int> design)
    {
        child.setBounds (design);
        child.setTransform (transform);
    };

    // Controls sized to one frame of their strip keep that size and only move.
    auto move = [&transform] (juce::Component* child, juce::Rectangle<int> design)
    {
        if (child != nullptr && child->getWidth() > 0)
        {
            // The layout supplies just the top left corner. For instance, a layout rectangle at
            // (100, 200) sized 300 by 300 puts a control of 256 by 256 at (100, 200) and leaves
            // its size alone.
            child->setBounds (design.withSize (child->getWidth(), child->getHeight()));
            child->setTransform (transform);
        }
    };

    // Unlike move, this gives the control the layout's full rectangle, but a control without a
    // width is still passed over.
    auto placeIfSized = [&place] (juce::Component* child, juce::Rectangle<int> design)
    {
        if (child != nullptr && child->getWidth() > 0)
            place (*child, design);
    };

    namespace L = EditorLayout;
    move (spatialKnob.get(), L::spatialKnob);
    move (inputKnob.get(), L::inputKnob);
    placeIfSized (driveKnob.get(), L::driveKnob);
    placeIfSized (toneKnob.get(), L::toneKnob);
    move (thrustKnob.get(), L::thrustKnob);
    move (outputKnob.get(), L::outputKnob);
    move (modelAButton.get(), L::modelAButton);
    move (modelBButton.get(), L::modelBButton);
    move (modelCButton.get(), L::modelCButton);
    move (pultecButton.get(), L::pultecButton);
    move (presenceButton.get(), L::presenceButton);
    move (lofiWarmButton.get(), L::lofiWarmButton);
    move (prePostButton.get(), L::prePostButton);
    placeIfSized (tubeGlow.get(), L::tubeGlow);
    place (aboutButton, L::aboutButton);
    place (mixKnob, L::mixKnob);
    place (mixLabel, L::mixLabel);
    place (hpfKnob, L::hpfKnob);
    place (hpfLabel, L::hpfLabel);
    place (lpfKnob, L::lpfKnob);
    place (lpfLabel, L::lpfLabel);
    place (autoGainButton, L::autoGainButton);
    // Raised again at each layout so that it lies above siblings that overlap it. The false leaves
    // the keyboard focus where it is.
    autoGainButton.toFront (false);
    place (leftMeter, L::leftMeter);
    place (rightMeter, L::rightMeter);

    if (presetSelector != nullptr)
        place (*presetSelector, L::presetSelector);

    place (prevPresetButton, L::prevPresetButton);
    place (nextPresetButton, L::nextPresetButton);
    place (savePresetButton, L::savePresetButton);
    place (deletePresetButton, L::deletePresetButton);
    place (abButtonA, L::abButtonA);
    place (abButtonB, L::abButtonB);
    place (infoButton, L::infoButton);
    place (statusLabel, L::statusLabel);
    // The button's place depends on the logo's proportions, so it is worked out from the same
    // image size that paint() uses for the footer logo.
    place (bypassButton, L::bypassButton (logoImage.getWidth(), logoImage.getHeight()));
}

// Polling keeps the work on the message thread, where JUCE runs its timers, even when a host
// changes parameters from its audio thread. Components may not be touched from there.
void ZelvaronAudioProcessorEditor::timerCallback()
{
    auto& proc = audioProcessor;

    const std::pair<juce::Slider*, juce::RangedAudioParameter*> knobs[] {
        { driveKnob.get(), proc.driveParam }, { toneKnob.get(), proc.toneParam },
        { inputKnob.get(), proc.inputTrimParam }, { outputKnob.get(), proc.outputTrimParam },
        { spatialKnob.get(), proc.spatialParam }, { thrustKnob.get(), proc.thrustParam },
    };

    // JUCE ignores a setValue that changes nothing, so knobs at rest cause no repaint at this
    // rate.
    for (auto [knob, parameter] : knobs)
        if (knob != nullptr)
            knob->setValue (valueOf (parameter), juce::dontSendNotification);

    // Read once, so that the glow and both meters show the same level within one refresh.
    const float level = proc.outputLevel.load();

    if (tubeGlow != nullptr)
    {
        // The curve keeps low drive settings faint and rises steeply towards the top: drive 5
        // gives 0.5 to the power of 2.5, about 0.18, and drive 10 gives 1.
        const float drive = std::pow (valueOf (proc.driveParam) / 10.0f, 2.5f);
        const float b = juce::jlimit (0.0f, 1.0f, level * 6.0f);
        // The level carries four fifths of the glow and drive adds up to one fifth, scaled by the
        // level, so silence stays dark at any drive. At level 0.1, b is 0.6; with drive 5 the glow
        // is 0.2 * 0.18 * 0.6 + 0.8 * 0.6, about 0.5. From a level of about 0.17 upwards, b stays
        // at 1.
        tubeGlow->glowLevel = juce::jlimit (0.0f, 1.0f, 0.2f * drive * b + 0.8f * b);
        tubeGlow->repaint();
    }

    const int model = indexOf (proc.driveModelParam);
    setToggles ({ modelAButton.get(), modelBButton.get(), modelCButton.get() }, model);
    const int toneMode = indexOf (proc.toneModeParam);
    setToggles ({ pultecButton.get(), presenceButton.get(), lofiWarmButton.get() }, toneMode);

    if (prePostButton != nullptr)
    {
        const bool thrustFirst = isOn (proc.thrustPreDriveParam);

        if (prePostButton->getToggleState() != thrustFirst)
            prePostButton->setToggleState (thrustFirst, juce::dontSendNotification);
    }

    mixKnob.setValue (valueOf (proc.mixParam), juce::dontSendNotification);
    hpfKnob.setValue (valueOf (proc.highpassFreqParam), juce::dontSendNotification);
    lpfKnob.setValue (valueOf (proc.lowpassFreqParam), juce::dontSendNotification);
    autoGainButton.setToggleState (isOn (proc.autoGainParam), juce::dontSendNotification);

    const bool bypassed = isOn (proc.bypassParam);

    // bypassedView holds the state last shown, so the whole window is repainted on a change and
    // not on each tick. toggleBypass() and mouseDown() set it themselves to make the veil respond
    // at once; this test then finds nothing left to do.
    if (bypassed != bypassedView)
    {
        bypassedView = bypassed;
        repaint();
    }

    // The meters fill at a level of one third: 0.2 shows as 0.6. There is one output level, so
    // left and right move together.
    const float meterLevel = juce::jlimit (0.0f, 1.0f, level * 3.0f);
    leftMeter.setLevel (meterLevel);
    rightMeter.setLevel (meterLevel);
}

// Entries may be null, so callers test each pointer. The list is built from the current members,
// so it is of use only after the constructor has created the knobs.
std::array<juce::Slider*, 6> ZelvaronAudioProcessorEditor::filmstripKnobs() const
{
    return { driveKnob.get(), toneKnob.get(), inputKnob.get(), outputKnob.get(), spatialKnob.get(), thrustKnob.get() };
}

// The sample rate and the oversampling state are read afresh on each call, while the models' rate
// is fixed text. A changed sample rate therefore appears the next time the line is built.
juce::String ZelvaronAudioProcessorEditor::buildInfoLine() const
{
    return "SR: " + rateLabel (audioProcessor.getSampleRate()) + " | Models : 96k | Oversampling : "
           + (audioProcessor.oversamplingFactor > 0 ? "ON" : "OFF");
}

void ZelvaronAudioProcessorEditor::setStatusText (const juce::String& text)
{
    // With hover help off, the label stays empty whichever control the mouse passes over.
    if (! isVisible() || ! tooltipsEnabled)
        return;

    // An empty text means that the mouse has left a control, and brings back the info line.
    statusLabel.setText (text.isNotEmpty() ? text : buildInfoLine(), juce::dontSendNotification);
}

// Has to be called after abStateAActive changes, because the colours are taken from that flag and
// the timer does not refresh them.
void ZelvaronAudioProcessorEditor::updateABButtonColours()
{
    auto& active = audioProcessor.abStateAActive ? abButtonA : abButtonB;
    auto& inactive = audioProcessor.abStateAActive ? abButtonB : abButtonA;
    active.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    inactive.setColour (juce::TextButton::textColourOffId, inactiveSlotText);
    abButtonA.repaint();
    abButtonB.repaint();
}

// The drawing order is the layering: bands, logo, the two strips, the background over them, then
// the readouts. JUCE paints the child components on top of the result.
void ZelvaronAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The bands' colour under everything: it fills what the design leaves of the
    // window, the spare bands beside a design that a host's size does not fit.
    g.fillAll (bandColour);

    // The design is drawn in its area as in a window of that size.
    const auto area = getDesignArea();
    g.setOrigin (area.getPosition());
    const float s = EditorLayout::designScale (area);
    const int width = area.getWidth();
    const int height = area.getHeight();
    const int header = (int) (EditorLayout::headerHeight * s);
    const int footer = (int) (EditorLayout::footerHeight * s);
    const int background = (int) (EditorLayout::backgroundHeight * s);
    // Counted up from the bottom edge, so fractions cut from the other heights cannot lift the
    // footer off it.
    const int footerTop = height - footer;

    g.setColour (bandColour);
    g.fillRect (0, 0, width, header);
    g.setColour (bandEdgeColour);
    g.drawLine (0.0f, (float) header, (float) width, (float) header, 2.0f);

    g.setColour (bandColour);
    g.fillRect (0, footerTop, width, footer);
    g.setColour (bandEdgeColour);
    g.drawLine (0.0f, (float) footerTop, (float) width, (float) footerTop, 2.0f);

    if (logoImage.isValid())
        g.drawImage (logoImage, EditorLayout::footerLogo (width, height, s, logoImage.getWidth(), logoImage.getHeight()).toFloat());

    // The Spatial and Thrust strips show through the background's windows.
    for (auto* knob : { spatialKnob.get(), thrustKnob.get() })
    {
        if (knob != nullptr && knob->getWidth() > 0)
        {
            // Restores the graphics state after each knob; without it the second knob's transform
            // would be added to the first one's.
            juce::Graphics::ScopedSaveState saved (g);
            // The knob's position is in design pixels and its frame is drawn from its own corner,
            // so the frame is scaled first and then shifted by the scaled position. At scale 0.5,
            // a knob at (400, 300) is drawn at half size from (200, 150).
            g.addTransform (juce::AffineTransform::scale (s).translated ((float) knob->getX() * s, (float) knob->getY() * s));
            knob->drawCurrentFrame (g);
        }
    }

    if (backgroundImage.isValid())
    {
        g.drawImage (backgroundImage, juce::Rectangle<int> (0, header, width, background).toFloat());
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (missingBackgroundTop, 0.0f, (float) header,
                                                 missingBackgroundBottom, 0.0f, (float) (header + background), false));
        g.fillRect (0, header, width, background);
        g.setColour (missingBackgroundText);
        g.setFont (juce::Font (missingBackgroundFontHeight, juce::Font::bold));
        g.drawText ("Background image not loaded", juce::Rectangle<int> (0, header, width, background),
                    juce::Justification::centred, true);
    }

    g.setFont (juce::Font (readoutFontHeight, juce::Font::bold));
    // The readouts take their values from the knobs, so they match the knobs as drawn. The mix is
    // cut to a whole number: 49.9 reads "49".
    drawReadout (g, mixKnob, mixLabel, mixDragging, juce::String ((int) mixKnob.getValue()), EditorLayout::mixReadout, s);
    drawReadout (g, hpfKnob, hpfLabel, hpfDragging, frequencyText (hpfKnob.getValue()), EditorLayout::hpfReadout, s);
    drawReadout (g, lpfKnob, lpfLabel, lpfDragging, frequencyText (lpfKnob.getValue()), EditorLayout::lpfReadout, s);
}

// Shows either the value or the caption. The switch happens while painting, so the editor has to
// be repainted for it to appear; the drag and value callbacks ask for that. The rectangle is
// scaled without an offset because paint() has already moved the origin to the design's corner.
void ZelvaronAudioProcessorEditor::drawReadout (juce::Graphics& g, const juce::Slider& knob, juce::Label& caption,
                                                bool dragging, const juce::String& text,
                                                juce::Rectangle<int> designArea, float scale)
{
    // The flag keeps the value on show when a drag carries the mouse off the knob. The true counts
    // the knob's child components as part of it.
    if (dragging || knob.isMouseOver (true))
    {
        caption.setVisible (false);
        g.setColour (juce::Colours::white);
        g.drawText (text, designArea.toFloat() * scale, juce::Justification::centred, true);
    }
    else
    {
        caption.setVisible (true);
        caption.setAlpha (idleCaptionAlpha);
    }
}

// JUCE calls this after the children have been painted, so the veil lies over the controls as
// well. The origin is not moved here, so the design area is used at its own position in the
// window.
void ZelvaronAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bypassedView)
        return;

    const auto area = getDesignArea();
    g.setColour (juce::Colours::black.withAlpha (veilAlpha));
    g.fillRect (area);
    g.setColour (juce::Colours::white);
    // The letters scale with the design: 120 pixels high at full size, 60 at scale 0.5.
    g.setFont (juce::Font (EditorLayout::designScale (area) * veilFontHeight, juce::Font::bold));
    g.drawText ("BYPASSED", area, juce::Justification::centred, true);
}

// The veil is painted and is no component, so controls beneath it receive their own presses first.
// What arrives here are presses that no child took; inside the design area, one of those ends the
// bypass.
void ZelvaronAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // The veil covers the design, not the spare bands beside it.
    if (! bypassedView || ! getDesignArea().contains (event.getPosition()))
    {
        juce::AudioProcessorEditor::mouseDown (event);
        return;
    }

    audioProcessor.bypassParam->setValueNotifyingHost (0.0f);
    bypassedView = false;
    repaint();
}

//==============================================================================
// What the controls do: each writes its parameter, normalised, and tells the host.

namespace
{
    // The host receives values between 0 and 1: in a linear range of 0 to 10, a value of 2.5 is
    // sent as 0.25, and in an integer range of 0 to 2, a value of 1 is sent as 0.5.
    void writeValue (juce::RangedAudioParameter* parameter, double value)
    {
        // The parameter snaps the value to its own step before normalising it.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    }

    // A template, because juce::Component itself has no onMouseEnter or onMouseExit to assign to.
    // The callbacks keep the text as a bare pointer, so it has to outlive the control, as the
    // string literals passed below do.
    template <typename Control>
    void bindHoverHelp (ZelvaronAudioProcessorEditor& editor, Control* control, const char* helpText)
    {
        if (control == nullptr)
            return;

        control->onMouseEnter = [&editor, helpText] { editor.setStatusText (helpText); };
        control->onMouseExit = [&editor] { editor.setStatusText ({}); };
    }

    template <typename Knob>
    void bindFilmstripKnob (ZelvaronAudioProcessorEditor& editor, Knob* knob, juce::RangedAudioParameter* parameter,
                            const char* unit, const char* helpText)
    {
        if (knob == nullptr)
            return;

        // Gives one decimal and the unit: 3.14 with " dB" reads "3.1 dB". The unit is kept as a
        // bare pointer, so it should be a literal.
        knob->textFromValue = [unit] (double value) { return juce::String (value, 1) + unit; };
        // The knob holds this callback itself, so the captured pointer does not outlive it. The
        // timer sets values without notification and thus does not come through here.
        knob->onValueChange = [knob, parameter] { writeValue (parameter, knob->getValue()); };
        bindHoverHelp (editor, knob, helpText);
    }
}

// The six image knobs share one helper. The three vector knobs also need drag flags, because
// paint() draws their values, and the model and tone buttons have to switch as groups.
void ZelvaronAudioProcessorEditor::bindParameterControls()
{
    auto& proc = audioProcessor;

    bindFilmstripKnob (*this, driveKnob.get(), proc.driveParam, "", "DRIVE: Controls saturation intensity");
    bindFilmstripKnob (*this, toneKnob.get(), proc.toneParam, "", "TONE: Adjusts tonal balance");
    bindFilmstripKnob (*this, inputKnob.get(), proc.inputTrimParam, " dB", "INPUT: Adjusts input level");
    bindFilmstripKnob (*this, outputKnob.get(), proc.outputTrimParam, " dB", "OUTPUT: Adjusts output level");
    bindFilmstripKnob (*this, spatialKnob.get(), proc.spatialParam, "", "SPATIAL: Enhances stereo width");
    bindFilmstripKnob (*this, thrustKnob.get(), proc.thrustParam, "", "THRUST: Low End SSL Style Glue compression");

    // A caption's text sits in the middle of its own knob's ring, while the caption's
    // rectangle reaches into its neighbours' rings. It takes no presses or hovers: those
    // on its text reach its own knob, and each knob takes only those inside its ring.
    for (auto* caption : { &mixLabel, &hpfLabel, &lpfLabel })
        caption->setInterceptsMouseClicks (false, false);

    // MIX, HPF and LPF show their values in the editor's own paint, also while dragged.
    const std::tuple<CustomRotaryKnob*, juce::RangedAudioParameter*, bool*> vectorKnobs[] {
        { &mixKnob, proc.mixParam, &mixDragging },
        { &hpfKnob, proc.highpassFreqParam, &hpfDragging },
        { &lpfKnob, proc.lowpassFreqParam, &lpfDragging },
    };

    for (auto [knob, parameter, dragging] : vectorKnobs)
    {
        // Structured bindings could not be captured directly in a lambda before C++20, so the
        // pointers are copied into captures of their own. The whole editor is repainted because
        // the readout is drawn by the editor and not by the knob.
        knob->onValueChange = [this, knob = knob, parameter = parameter]
        {
            writeValue (parameter, knob->getValue());
            repaint();
        };
        knob->onDragStart = [this, dragging = dragging] { *dragging = true; repaint(); };
        knob->onDragEnd = [this, dragging = dragging] { *dragging = false; repaint(); };
    }

    // A click always ends with the clicked button on, also when it was on already.
    const std::array<FilmstripButton*, 3> models { modelAButton.get(), modelBButton.get(), modelCButton.get() };
    const char* const modelHelp[] { "MODEL A: Op Amp Saturation, tuned for the low end",
                                    "MODEL B: Tube 3rd Harmonic Saturation tuned for the full spectrum",
                                    "MODEL C: Marinair Transformer Saturation for an excited high end" };

    // One index serves as the button's position, the value written to the parameter and the key to
    // the help text, so the two arrays have to keep the same order.
    for (int index = 0; index < (int) models.size(); ++index)
    {
        if (models[(size_t) index] == nullptr)
            continue;

        models[(size_t) index]->onClick = [this, index]
        {
            writeValue (audioProcessor.driveModelParam, index);
            // The engine starts switching now rather than at the next block.
            audioProcessor.driveEngine.setModelIndex (index);
            setToggles ({ modelAButton.get(), modelBButton.get(), modelCButton.get() }, index);
        };
        bindHoverHelp (*this, models[(size_t) index], modelHelp[index]);
    }

    const std::array<FilmstripButton*, 3> toneModes { pultecButton.get(), presenceButton.get(), lofiWarmButton.get() };
    const char* const toneModeHelp[] { "PULTEC: Vintage EQ character", "PRESENCE: Mid/high clarity",
                                       "LOFI WARM: Vintage tape saturation" };

    for (int index = 0; index < (int) toneModes.size(); ++index)
    {
        if (toneModes[(size_t) index] == nullptr)
            continue;

        toneModes[(size_t) index]->onClick = [this, index]
        {
            // Unlike the model buttons, these write just the parameter and make no direct call to
            // the processing.
            writeValue (audioProcessor.toneModeParam, index);
            setToggles ({ pultecButton.get(), presenceButton.get(), lofiWarmButton.get() }, index);
        };
        bindHoverHelp (*this, toneModes[(size_t) index], toneModeHelp[index]);
    }

    if (prePostButton != nullptr)
    {
        prePostButton->onClick = [this]
        {
            // A boolean parameter's two states are 0 and 1 when normalised, so no conversion is
            // needed.
            audioProcessor.thrustPreDriveParam->setValueNotifyingHost (prePostButton->getToggleState() ? 1.0f : 0.0f);
        };
        bindHoverHelp (*this, prePostButton.get(), "PRE/POST: Thrust routing");
    }

    autoGainButton.onClick = [this]
    {
        audioProcessor.autoGainParam->setValueNotifyingHost (autoGainButton.getToggleState() ? 1.0f : 0.0f);
    };
}

//==============================================================================
// The command buttons: presets, A/B compare, hover help, bypass and the about box.

void ZelvaronAudioProcessorEditor::bindCommandButtons()
{
    prevPresetButton.onClick = [this]
    {
        if (presetSelector != nullptr)
            presetSelector->loadPreviousPreset();
    };

    nextPresetButton.onClick = [this]
    {
        if (presetSelector != nullptr)
            presetSelector->loadNextPreset();
    };

    savePresetButton.onClick = [this] { savePreset(); };
    deletePresetButton.onClick = [this] { deletePreset(); };
    abButtonA.onClick = [this] { switchABSlot (true); };
    abButtonB.onClick = [this] { switchABSlot (false); };
    infoButton.onClick = [this] { toggleHoverHelp(); };
    bypassButton.onClick = [this] { toggleBypass(); };
    aboutButton.onClick = [this] { showAboutBox(); };
}

void ZelvaronAudioProcessorEditor::savePreset()
{
    // The modal loop below may outlive the editor (a host closing the window): when it
    // does, this object and the button whose callback runs are gone, so touch nothing.
    const auto result = showModernStyledDialog (this, createSavePresetDialogOptions ({}));

    // Has to come before the next test, which already reads a member of the editor.
    if (result.parentDeleted)
        return;

    // Cancelling or confirming an empty name saves nothing. New presets go into the "User"
    // category.
    if (result.confirmed && result.text.isNotEmpty() && presetSelector != nullptr)
        presetSelector->savePresetToCategory (result.text, "User");
}

void ZelvaronAudioProcessorEditor::deletePreset()
{
    // The name serves just the wording of the question. What gets deleted is up to
    // deleteCurrentPreset(), which is not given a name.
    juce::String name = "this preset";

    if (presetSelector != nullptr && presetSelector->presetManager != nullptr)
    {
        const auto& manager = *presetSelector->presetManager;
        const auto current = manager.valueTreeState.state.getProperty (manager.currentPresetProperty).toString();

        if (current.isNotEmpty())
            name = current;
    }

    const auto result = showModernStyledDialog (this, createDeletePresetDialogOptions (name));

    // This dialog too may outlive the editor, so the check again comes before members are used.
    if (result.parentDeleted)
        return;

    if (result.confirmed && presetSelector != nullptr)
        presetSelector->deleteCurrentPreset();
}

// The first switch from A to B stores A and finds B empty, so the current settings stay and B
// starts out equal to A. After some edits, switching back stores B and restores A. Pressing the
// slot already in use changes no settings.
void ZelvaronAudioProcessorEditor::switchABSlot (bool toSlotA)
{
    auto& proc = audioProcessor;

    if (proc.abStateAActive != toSlotA)
    {
        // Keep the settings being left, then bring back the other slot's when it has any.
        auto& outgoing = toSlotA ? proc.abStateB : proc.abStateA;
        auto& outgoingStored = toSlotA ? proc.abStateBStored : proc.abStateAStored;
        const auto& incoming = toSlotA ? proc.abStateA : proc.abStateB;
        const bool incomingStored = toSlotA ? proc.abStateAStored : proc.abStateBStored;

        // The slot being left is captured before the other is loaded, since loading replaces the
        // settings in use. The block is emptied first so that no bytes from an earlier switch
        // remain.
        outgoing.reset();
        proc.getStateInformation (outgoing);
        outgoingStored = true;

        // The controls are not touched here; the next timer tick shows the restored values.
        if (incomingStored)
            proc.setStateInformation (incoming.getData(), (int) incoming.getSize());

        proc.abStateAActive = toSlotA;
    }

    updateABButtonColours();
}

void ZelvaronAudioProcessorEditor::toggleHoverHelp()
{
    tooltipsEnabled = infoButton.getToggleState();

    // Written at once, not after the settings file's save delay.
    appProperties.write (EditorSettings::tooltipsEnabledKey, tooltipsEnabled);

    // Switching help off clears the line at once. After switching it on, the line fills with the
    // next call to setStatusText().
    if (! tooltipsEnabled)
        statusLabel.setText ({}, juce::dontSendNotification);

    for (auto* knob : filmstripKnobs())
        if (knob != nullptr)
            setValuePopupEnabled (*knob, tooltipsEnabled);
}

void ZelvaronAudioProcessorEditor::toggleBypass()
{
    // The new state is derived from the parameter and not from bypassedView, so a change by the
    // host that the timer has not yet picked up still counts.
    const bool bypass = ! isOn (audioProcessor.bypassParam);
    audioProcessor.bypassParam->setValueNotifyingHost (bypass ? 1.0f : 0.0f);
    bypassedView = bypass;
    repaint();
}

// The dialog and the overlay are created on first use and then kept, so later openings reuse them.
// Both are shown over the top-level component and not just over the editor.
void ZelvaronAudioProcessorEditor::showAboutBox()
{
    if (aboutDialog == nullptr)
    {
        aboutDialog = std::make_unique<AboutDialog>();
        // The SafePointer turns null once the editor is deleted, so a late close does nothing.
        // Closing hides the overlay but keeps it for the next opening.
        aboutDialog->onClose = [safeThis = juce::Component::SafePointer<ZelvaronAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr && safeThis->dimmingOverlay != nullptr)
                safeThis->dimmingOverlay->setVisible (false);
        };
    }

    auto* topLevel = getTopLevelComponent();

    if (topLevel == nullptr)
        return;

    if (dimmingOverlay == nullptr)
        dimmingOverlay = std::make_unique<DimmingOverlay>();

    // The overlay is shown first so that the dialog can lie above the dimming.
    dimmingOverlay->showOver (*topLevel);
    aboutDialog->showCentredIn (*topLevel);
}

// Called from the destructor; either pointer may be null if the about box was not opened.
void ZelvaronAudioProcessorEditor::releaseAboutBox()
{
    if (aboutDialog != nullptr)
    {
        // The callback is cleared first, so that a dialog that closes while being destroyed cannot
        // call back into an editor that is itself going away.
        aboutDialog->onClose = nullptr;
        aboutDialog.reset();
    }

    dimmingOverlay.reset();
}
