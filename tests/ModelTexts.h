#pragma once

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

/** Hand-made model texts of the shipped layout, for the loader and inference tests. */
namespace ModelTexts
{
/** The value of one number of "state_dict": key, row and column (0 for the bias vectors). */
using Filler = std::function<float (const std::string& key, int row, int column)>;

/** A document with "model_data" and "state_dict" in the shipped order and shapes, for a network
    with the given number of inputs, every number taken from the filler.
*/
nlohmann::ordered_json makeDocument (int inputSize, const Filler& value);

/** Every weight and bias 0. */
nlohmann::ordered_json zeroDocument (int inputSize);

/** The document as one line of text, the way the shipped files are written. */
juce::MemoryBlock toText (const nlohmann::ordered_json& document);

/** A network whose gates all saturate open, so that each cell state grows by about 1 per sample
    whatever the input: its state counts the samples it has been run on.
*/
juce::MemoryBlock sampleCounterText();
} // namespace ModelTexts
