#pragma once

#include "editor/ABButtonLookAndFeel.h"
#include "editor/AboutDialog.h"
#include "editor/CustomRotaryKnob.h"
#include "editor/DimmingOverlay.h"
#include "editor/EditorSettings.h"
#include "editor/FilmstripButton.h"
#include "editor/FilmstripSlider.h"
#include "editor/FilmstripSlider2.h"
#include "editor/HorizontalLEDMeter.h"
#include "editor/LargeButtonLookAndFeel.h"
#include "editor/PrePostButton.h"
#include "editor/PresetNavButtonLookAndFeel.h"
#include "editor/TooltipMouseListener.h"
#include "editor/TubeGlowAnimation.h"
#include "presets/ModernPresetSelectorWrapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class ZelvaronAudioProcessor;

/** The plug-in window: one 3818 x 1835 design, every child at its design
    rectangle under one scale of width / 3818, refreshed from the processor
    30 times a second. A size a host imposes off the design's aspect shows the
    whole design at the largest scale that fits, centred between two bands. */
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

    std::unique_ptr<FilmstripSlider2> driveKnob, toneKnob;
    std::unique_ptr<FilmstripSlider> inputKnob, outputKnob, spatialKnob, thrustKnob;
    std::unique_ptr<FilmstripButton> modelAButton, modelBButton, modelCButton;
    std::unique_ptr<FilmstripButton> pultecButton, presenceButton, lofiWarmButton;
    std::unique_ptr<PrePostButton> prePostButton;
    std::unique_ptr<TubeGlowAnimation> tubeGlow;

    CustomRotaryKnob mixKnob;
    juce::Label mixLabel;
    CustomRotaryKnob hpfKnob;
    juce::Label hpfLabel;
    CustomRotaryKnob lpfKnob;
    juce::Label lpfLabel;
    juce::ToggleButton autoGainButton;

    TooltipMouseListener mixTooltip { *this, "MIX: Dry/wet blend" };
    TooltipMouseListener hpfTooltip { *this, "HPF: High-pass filter" };
    TooltipMouseListener lpfTooltip { *this, "LPF: Low-pass filter" };
    TooltipMouseListener autoGainTooltip { *this, "AUTO GAIN: Level compensation" };
    TooltipMouseListener aboutTooltip { *this, "Click for About and Plugin Info" };
    TooltipMouseListener prevTooltip { *this, "PREV: Load previous preset" };
    TooltipMouseListener nextTooltip { *this, "NEXT: Load next preset" };
    TooltipMouseListener saveTooltip { *this, "SAVE: Save current settings as preset" };
    TooltipMouseListener deleteTooltip { *this, "DELETE: Delete current preset" };
    TooltipMouseListener abATooltip { *this, "A/B COMPARE: Switch to state A" };
    TooltipMouseListener abBTooltip { *this, "A/B COMPARE: Switch to state B" };

    std::unique_ptr<ModernPresetSelectorWrapper> presetSelector;
    juce::TextButton prevPresetButton;
    juce::TextButton nextPresetButton;
    juce::TextButton savePresetButton;
    juce::TextButton deletePresetButton;
    juce::TextButton abButtonA;
    juce::TextButton abButtonB;

    bool mixDragging = false;
    bool hpfDragging = false;
    bool lpfDragging = false;

    LargeButtonLookAndFeel largeButtonLookAndFeel;
    PresetNavButtonLookAndFeel presetNavButtonLookAndFeel;
    ABButtonLookAndFeel abButtonLookAndFeel;

    EditorSettings appProperties;
    juce::Label statusLabel;
    juce::TextButton infoButton;
    bool tooltipsEnabled = true;

    HorizontalLEDMeter leftMeter, rightMeter;

    juce::ImageButton aboutButton;
    juce::TextButton bypassButton;
    bool bypassedView = false;

    using AboutDialog = ::AboutDialog;
    using DimmingOverlay = ::DimmingOverlay;
    std::unique_ptr<AboutDialog> aboutDialog;        // made by the first click on the maker's mark
    std::unique_ptr<DimmingOverlay> dimmingOverlay;

    /** Pulls every parameter into its control and feeds the meters and the glow. */
    void timerCallback() override;

    /** The six image knobs, drive to Thrust; null where one is missing. */
    std::array<juce::Slider*, 6> filmstripKnobs() const;

private:
    void storeSizeRatio();

    /** Where the design is drawn: the whole window at the design's aspect, else
        the largest area at the aspect that fits, centred. */
    juce::Rectangle<int> getDesignArea() const;

    void drawReadout (juce::Graphics& g, const juce::Slider& knob, juce::Label& caption, bool dragging,
                      const juce::String& text, juce::Rectangle<int> designArea, float scale);

    // What the controls and command buttons do when used.
    void bindParameterControls();
    void bindCommandButtons();
    void savePreset();
    void deletePreset();
    void switchABSlot (bool toSlotA);
    void toggleHoverHelp();
    void toggleBypass();
    void showAboutBox();
    void releaseAboutBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelvaronAudioProcessorEditor)
};
