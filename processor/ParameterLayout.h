#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The fourteen automatable parameters, in the order hosts list them.
    Their identifiers are also the keys of every saved state and preset. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
