#include "editor/ZelvaronAudioProcessorEditor.h"

#include "editor/EditorImageCache.h"
#include "editor/EditorLayout.h"
#include "processor/ZelvaronAudioProcessor.h"

#include <BinaryData.h>

namespace
{
    const juce::Colour bandColour { 0xff1a1a1a };
    const juce::Colour bandEdgeColour { 0xff3a3a3a };
    const juce::Colour missingBackgroundTop { 0xff0a0a0a };
    const juce::Colour missingBackgroundBottom { 0xff1a1a1a };
    const juce::Colour missingBackgroundText { 0xffff0000 };
    const juce::Colour inactiveSlotText { 0xff666666 };
    constexpr float veilAlpha = 0.6f;
    constexpr float idleCaptionAlpha = 0.4f;
    constexpr float aboutIdleAlpha = 0.6f;
    constexpr float readoutFontHeight = 17.0f;
    constexpr float veilFontHeight = 120.0f; // design pixels
    constexpr int refreshRateHz = 30;

    juce::Image imageFromMemory (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    float valueOf (const juce::RangedAudioParameter* parameter)
    {
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    bool isOn (const juce::AudioParameterBool* parameter)
    {
        return parameter->get();
    }

    juce::String frequencyText (double value)
    {
        const auto v = (float) value;

        if (v < 1000.0f)
            return juce::String ((int) v);

        return juce::String ((int) (v / 1000.0f)) + "k";
    }

    juce::String rateLabel (double rate)
    {
        if (rate >= 192000.0) return "192k";
        if (rate >= 176400.0) return "176.4k";
        if (rate >= 96000.0) return "96k";
        if (rate >= 88200.0) return "88.2k";
        if (rate >= 48000.0) return "48k";
        return "44.1k";
    }

    void configureRotary (juce::Slider& knob, double minimum, double maximum, double interval, double resetValue,
                          float value)
    {
        knob.setRange (minimum, maximum, interval);
        knob.setMouseDragSensitivity (1000);
        knob.setDoubleClickReturnValue (true, resetValue, juce::ModifierKeys::altModifier);
        knob.setValue (value, juce::sendNotificationAsync);
    }

    void configureCaption (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (51.0f, juce::Font::bold));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    }
}

ZelvaronAudioProcessorEditor::ZelvaronAudioProcessorEditor (ZelvaronAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    auto& proc = audioProcessor;

    // The large strips decode in parallel; the calls below then hit the cache.
    EditorImageCache::prefetch();
    backgroundImage = imageFromMemory (BinaryData::Background_main_png, BinaryData::Background_main_pngSize);
    logoImage = imageFromMemory (BinaryData::logozelvaron_png, BinaryData::logozelvaron_pngSize);

    configureRotary (mixKnob, 0.0, 100.0, 0.1, 100.0, valueOf (proc.mixParam));
    addAndMakeVisible (mixKnob);
    configureCaption (mixLabel, "MIX");
    addAndMakeVisible (mixLabel);

    configureRotary (hpfKnob, 20.0, 500.0, 1.0, 20.0, valueOf (proc.highpassFreqParam));
    addAndMakeVisible (hpfKnob);
    configureCaption (hpfLabel, "HPF");
    addAndMakeVisible (hpfLabel);

    configureRotary (lpfKnob, 8000.0, 20000.0, 1.0, 20000.0, valueOf (proc.lowpassFreqParam));
    addAndMakeVisible (lpfKnob);
    configureCaption (lpfLabel, "LPF");
    addAndMakeVisible (lpfLabel);

    autoGainButton.setToggleState (isOn (proc.autoGainParam), juce::dontSendNotification);
    autoGainButton.setButtonText ("AG");
    addAndMakeVisible (autoGainButton);

    const auto aboutMark = imageFromMemory (BinaryData::KM_W_Logo_png, BinaryData::KM_W_Logo_pngSize);

    if (aboutMark.isValid())
    {
        auto dimmed = aboutMark.createCopy();
        dimmed.multiplyAllAlphas (aboutIdleAlpha);
        aboutButton.setImages (false, true, true,
                               dimmed, 1.0f, juce::Colours::transparentBlack,
                               aboutMark.createCopy(), 1.0f, juce::Colours::transparentBlack,
                               aboutMark.createCopy(), 1.0f, juce::Colours::transparentBlack, 0.0f);
    }

    aboutButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (aboutButton);

    for (auto [button, text] : { std::pair<juce::TextButton*, const char*> { &prevPresetButton, "<" },
                                 { &nextPresetButton, ">" }, { &savePresetButton, "+" }, { &deletePresetButton, "-" } })
    {
        button->setButtonText (text);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        addAndMakeVisible (*button);
    }

    abButtonA.setButtonText ("A");
    addAndMakeVisible (abButtonA);
    abButtonB.setButtonText ("B");
    addAndMakeVisible (abButtonB);
    updateABButtonColours();

    infoButton.setButtonText ("INFO");
    infoButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.5f));
    infoButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    infoButton.setClickingTogglesState (true);
    addAndMakeVisible (infoButton);

    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setFont (juce::Font (60.0f, juce::Font::plain));
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    statusLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLabel);
    statusLabel.toFront (false);

    bypassButton.setButtonText ("BYPASS");
    bypassButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    addAndMakeVisible (bypassButton);

    double ratio = EditorSettings::defaultSizeRatio;

    if (auto* settings = appProperties.getFile())
    {
        ratio = EditorSettings::readSizeRatio (*settings);
        tooltipsEnabled = settings->getBoolValue (EditorSettings::tooltipsEnabledKey, true);
        infoButton.setToggleState (tooltipsEnabled, juce::dontSendNotification);
    }

    if (auto* sizeRules = getConstrainer())
    {
        sizeRules->setFixedAspectRatio (EditorLayout::aspectRatio);
        sizeRules->setSizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight,
                                    EditorLayout::designWidth, EditorLayout::designHeight);
    }

    setResizable (true, true);
    setSize (juce::jlimit (EditorLayout::minimumWidth, EditorLayout::designWidth, (int) (ratio * EditorLayout::designWidth)),
             juce::jlimit (EditorLayout::minimumHeight, EditorLayout::designHeight, (int) (ratio * EditorLayout::designHeight)));

    if (tooltipsEnabled)
        statusLabel.setText (buildInfoLine(), juce::dontSendNotification);

    startTimerHz (refreshRateHz);
}

ZelvaronAudioProcessorEditor::~ZelvaronAudioProcessorEditor()
{
    stopTimer();

    for (auto* button : { &prevPresetButton, &nextPresetButton, &savePresetButton, &deletePresetButton,
                          &abButtonA, &abButtonB, &bypassButton })
        button->setLookAndFeel (nullptr);

    storeSizeRatio();
}

void ZelvaronAudioProcessorEditor::storeSizeRatio()
{
    if (auto* settings = appProperties.getFile())
        EditorSettings::writeSizeRatio (*settings, (double) ((float) getWidth() / (float) EditorLayout::designWidth));
}

void ZelvaronAudioProcessorEditor::resized()
{
    storeSizeRatio();

    const float s = (float) getWidth() / (float) EditorLayout::designWidth;
    const auto transform = juce::AffineTransform::scale (s);

    auto place = [&transform] (juce::Component& child, juce::Rectangle<int> design)
    {
        child.setBounds (design);
        child.setTransform (transform);
    };

    namespace L = EditorLayout;
    place (aboutButton, L::aboutButton);
    place (mixKnob, L::mixKnob);
    place (mixLabel, L::mixLabel);
    place (hpfKnob, L::hpfKnob);
    place (hpfLabel, L::hpfLabel);
    place (lpfKnob, L::lpfKnob);
    place (lpfLabel, L::lpfLabel);
    place (autoGainButton, L::autoGainButton);
    autoGainButton.toFront (false);
    place (prevPresetButton, L::prevPresetButton);
    place (nextPresetButton, L::nextPresetButton);
    place (savePresetButton, L::savePresetButton);
    place (deletePresetButton, L::deletePresetButton);
    place (abButtonA, L::abButtonA);
    place (abButtonB, L::abButtonB);
    place (infoButton, L::infoButton);
    place (statusLabel, L::statusLabel);
    place (bypassButton, L::bypassButton (logoImage.getWidth(), logoImage.getHeight()));
}

void ZelvaronAudioProcessorEditor::timerCallback()
{
    auto& proc = audioProcessor;

    mixKnob.setValue (valueOf (proc.mixParam), juce::dontSendNotification);
    hpfKnob.setValue (valueOf (proc.highpassFreqParam), juce::dontSendNotification);
    lpfKnob.setValue (valueOf (proc.lowpassFreqParam), juce::dontSendNotification);
    autoGainButton.setToggleState (isOn (proc.autoGainParam), juce::dontSendNotification);

    const bool bypassed = isOn (proc.bypassParam);

    if (bypassed != bypassedView)
    {
        bypassedView = bypassed;
        repaint();
    }
}

juce::String ZelvaronAudioProcessorEditor::buildInfoLine() const
{
    return "SR: " + rateLabel (audioProcessor.getSampleRate()) + " | Models : 96k | Oversampling : "
           + (audioProcessor.oversamplingFactor > 0 ? "ON" : "OFF");
}

void ZelvaronAudioProcessorEditor::setStatusText (const juce::String& text)
{
    if (! isVisible() || ! tooltipsEnabled)
        return;

    statusLabel.setText (text.isNotEmpty() ? text : buildInfoLine(), juce::dontSendNotification);
}

void ZelvaronAudioProcessorEditor::updateABButtonColours()
{
    auto& active = audioProcessor.abStateAActive ? abButtonA : abButtonB;
    auto& inactive = audioProcessor.abStateAActive ? abButtonB : abButtonA;
    active.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    inactive.setColour (juce::TextButton::textColourOffId, inactiveSlotText);
    abButtonA.repaint();
    abButtonB.repaint();
}

void ZelvaronAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float s = (float) getWidth() / (float) EditorLayout::designWidth;
    const int width = getWidth();
    const int header = (int) (EditorLayout::headerHeight * s);
    const int footer = (int) (EditorLayout::footerHeight * s);
    const int background = (int) (EditorLayout::backgroundHeight * s);
    const int footerTop = getHeight() - footer;

    g.setColour (bandColour);
    g.fillRect (0, 0, width, header);
    g.setColour (bandEdgeColour);
    g.drawLine (0.0f, (float) header, (float) width, (float) header, 2.0f);

    g.setColour (bandColour);
    g.fillRect (0, footerTop, width, footer);
    g.setColour (bandEdgeColour);
    g.drawLine (0.0f, (float) footerTop, (float) width, (float) footerTop, 2.0f);

    if (logoImage.isValid())
        g.drawImage (logoImage, EditorLayout::footerLogo (width, getHeight(), s, logoImage.getWidth(), logoImage.getHeight()).toFloat());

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
        g.setFont (juce::Font (20.0f, juce::Font::bold));
        g.drawText ("Background image not loaded", juce::Rectangle<int> (0, header, width, background),
                    juce::Justification::centred, true);
    }

    g.setFont (juce::Font (readoutFontHeight, juce::Font::bold));
    drawReadout (g, mixKnob, mixLabel, mixDragging, juce::String ((int) mixKnob.getValue()), EditorLayout::mixReadout, s);
    drawReadout (g, hpfKnob, hpfLabel, hpfDragging, frequencyText (hpfKnob.getValue()), EditorLayout::hpfReadout, s);
    drawReadout (g, lpfKnob, lpfLabel, lpfDragging, frequencyText (lpfKnob.getValue()), EditorLayout::lpfReadout, s);
}

void ZelvaronAudioProcessorEditor::drawReadout (juce::Graphics& g, const juce::Slider& knob, juce::Label& caption,
                                                bool dragging, const juce::String& text,
                                                juce::Rectangle<int> designArea, float scale)
{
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

void ZelvaronAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bypassedView)
        return;

    const float s = (float) getWidth() / (float) EditorLayout::designWidth;
    g.setColour (juce::Colours::black.withAlpha (veilAlpha));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (s * veilFontHeight, juce::Font::bold));
    g.drawText ("BYPASSED", getLocalBounds(), juce::Justification::centred, true);
}

void ZelvaronAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! bypassedView)
    {
        juce::AudioProcessorEditor::mouseDown (event);
        return;
    }

    audioProcessor.bypassParam->setValueNotifyingHost (0.0f);
    bypassedView = false;
    repaint();
}
