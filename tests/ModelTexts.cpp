/*
 * Builds LSTM model documents as ordered JSON and turns them into raw text blocks. makeDocument
 * writes the settings and asks the filler for every weight and bias; the zero and sample-counter
 * variants differ just in the filler they pass. Because ordered_json keeps insertion order, the
 * order of the assignments is the order of the keys in the text.
 */
#include "tests/ModelTexts.h"

namespace ModelTexts
{
namespace
{
// Four times hidden (4 x 40 = 160), since an LSTM stacks its three gates and its cell input in one
// matrix; change both together.
constexpr int rows = 160;
constexpr int hidden = 40;

nlohmann::ordered_json matrix (const std::string& key, int numRows, int numColumns, const Filler& value)
{
    auto m = nlohmann::ordered_json::array();

    for (int r = 0; r < numRows; ++r)
    {
        auto row = nlohmann::ordered_json::array();

        for (int c = 0; c < numColumns; ++c)
            row.push_back (value (key, r, c));

        m.push_back (row);
    }

    return m;
}

nlohmann::ordered_json vector (const std::string& key, int size, const Filler& value)
{
    auto v = nlohmann::ordered_json::array();

    for (int r = 0; r < size; ++r)
        v.push_back (value (key, r, 0));

    return v;
}
} // namespace

nlohmann::ordered_json makeDocument (int inputSize, const Filler& value)
{
    nlohmann::ordered_json modelData;
    modelData["model"] = "SimpleRNN";
    modelData["input_size"] = inputSize;
    modelData["skip"] = 1;
    modelData["output_size"] = 1;
    modelData["unit_type"] = "LSTM";
    modelData["num_layers"] = 1;
    modelData["hidden_size"] = hidden;
    modelData["bias_fl"] = true;

    // A size of 0 or less still gets one weight column, while "input_size" keeps the number as
    // given.
    const int columns = inputSize > 0 ? inputSize : 1;

    nlohmann::ordered_json dict;
    dict["rec.weight_ih_l0"] = matrix ("rec.weight_ih_l0", rows, columns, value);
    dict["rec.weight_hh_l0"] = matrix ("rec.weight_hh_l0", rows, hidden, value);
    dict["rec.bias_ih_l0"] = vector ("rec.bias_ih_l0", rows, value);
    dict["rec.bias_hh_l0"] = vector ("rec.bias_hh_l0", rows, value);
    dict["lin.weight"] = matrix ("lin.weight", 1, hidden, value);
    dict["lin.bias"] = vector ("lin.bias", 1, value);

    nlohmann::ordered_json document;
    document["model_data"] = modelData;
    document["state_dict"] = dict;
    return document;
}

nlohmann::ordered_json zeroDocument (int inputSize)
{
    return makeDocument (inputSize, [] (const std::string&, int, int) { return 0.0f; });
}

juce::MemoryBlock toText (const nlohmann::ordered_json& document)
{
    const auto text = document.dump();
    // The length comes from the string, so the block holds no terminating zero.
    return { text.data(), text.size() };
}

juce::MemoryBlock sampleCounterText()
{
    // With all weights 0, each gate sees 10 + 10 = 20, where sigmoid and tanh are both practically
    // 1.
    return toText (makeDocument (1, [] (const std::string& key, int, int) {
        // Half of a large pre-activation on each side of the bias pair.
        return key == "rec.bias_ih_l0" || key == "rec.bias_hh_l0" ? 10.0f : 0.0f;
    }));
}
} // namespace ModelTexts
