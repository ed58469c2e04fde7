#pragma once

#include "editor/EditorSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZelvaronAudioProcessor;

/** The plug-in window: one 3818 x 1835 design, every child at its design
    rectangle under one scale of width / 3818, refreshed from the processor
    30 times a second. */
class ZelvaronAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    explicit ZelvaronAudioProcessorEditor (ZelvaronAudioProcessor& processor);
    ~ZelvaronAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Hover help: a text replaces the status line, an empty text puts the
        info line back. Ignored while the help is off or the editor hidden. */
    void setStatusText (const juce::String& text);

    /** Marks the button of the current A/B slot. */
    void updateABButtonColours();

    /** The info line: host rate, model rate and oversampling. */
    juce::String buildInfoLine() const;

    ZelvaronAudioProcessor& audioProcessor;

    juce::Image backgroundImage;
    juce::Image logoImage;

    juce::Slider mixKnob;
    juce::Label mixLabel;
    juce::Slider hpfKnob;
    juce::Label hpfLabel;
    juce::Slider lpfKnob;
    juce::Label lpfLabel;
    juce::ToggleButton autoGainButton;

    juce::TextButton prevPresetButton;
    juce::TextButton nextPresetButton;
    juce::TextButton savePresetButton;
    juce::TextButton deletePresetButton;
    juce::TextButton abButtonA;
    juce::TextButton abButtonB;

    bool mixDragging = false;
    bool hpfDragging = false;
    bool lpfDragging = false;

    EditorSettings appProperties;
    juce::Label statusLabel;
    juce::TextButton infoButton;
    bool tooltipsEnabled = true;

    juce::ImageButton aboutButton;
    juce::TextButton bypassButton;
    bool bypassedView = false;

    /** Pulls every parameter into its control and feeds the meters and the glow. */
    void timerCallback() override;

private:

    void storeSizeRatio();
    void drawReadout (juce::Graphics& g, const juce::Slider& knob, juce::Label& caption, bool dragging,
                      const juce::String& text, juce::Rectangle<int> designArea, float scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelvaronAudioProcessorEditor)
};
