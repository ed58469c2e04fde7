/*
 * Copies a model's JSON arrays into the fixed weight tables that the LSTM step reads. Each array
 * goes through readMatrix or readVector, which check its shape before an element is indexed. The
 * LSTM matrices are then transposed, so that the weights fed by one input or one previous hidden
 * unit lie side by side, and their gate blocks are placed through fileRowOfGate, which keeps the
 * file's gate order independent of the network's.
 */
#include "engine/LstmLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

namespace
{
// Four gates of 40 units each, stacked along one dimension of every LSTM weight and bias array.
constexpr int fileRows = 160;

using Matrix = std::vector<std::vector<float>>;

[[noreturn]] void shapeError (const std::string& key, const std::string& expected)
{
    throw ModelFormatError ("model text: \"" + key + "\" must be " + expected);
}

Matrix readMatrix (const nlohmann::json& dict, const std::string& key, size_t rows, size_t columns)
{
    // A missing key or a text element throws the JSON library's own exception here, not
    // ModelFormatError.
    auto m = dict.at (key).get<Matrix>();

    if (m.size() != rows)
        shapeError (key, std::to_string (rows) + " rows of " + std::to_string (columns) + " numbers");

    // Every row is measured, since a nested array may be ragged even when its row count is right.
    for (const auto& row : m)
        if (row.size() != columns)
            shapeError (key, std::to_string (rows) + " rows of " + std::to_string (columns) + " numbers");

    return m;
}

std::vector<float> readVector (const nlohmann::json& dict, const std::string& key, size_t size)
{
    auto v = dict.at (key).get<std::vector<float>>();

    if (v.size() != size)
        shapeError (key, std::to_string (size) + " numbers");

    return v;
}
} // namespace

Matrix transposeMatrix (const Matrix& m)
{
    if (m.empty())
        return {};

    // The first row sets the width: a 160 x 2 matrix becomes 2 rows of 160.
    const auto columns = m.front().size();
    Matrix result (columns, std::vector<float> (m.size()));

    for (size_t i = 0; i < m.size(); ++i)
    {
        if (m[i].size() != columns)
            throw std::invalid_argument ("transposeMatrix: rows of different lengths");

        for (size_t j = 0; j < columns; ++j)
            result[j][i] = m[i][j];
    }

    return result;
}

template <int NumInputs>
void setInputWeights (LstmNetwork<NumInputs>& network, const Matrix& transposed)
{
    using Network = LstmNetwork<NumInputs>;

    if (transposed.size() < static_cast<size_t> (NumInputs))
        throw std::invalid_argument ("setInputWeights: fewer rows than inputs");

    for (int m = 0; m < NumInputs; ++m)
    {
        if (transposed[(size_t) m].size() < static_cast<size_t> (fileRows))
            throw std::invalid_argument ("setInputWeights: row shorter than four gates");

        // For a gate whose block starts at file row 80, unit 5 takes element 85 of the input's
        // row.
        for (int gate = 0; gate < Network::numGates; ++gate)
            for (int k = 0; k < Network::hiddenSize; ++k)
                network.W[gate][m][k] = transposed[(size_t) m][(size_t) (Network::fileRowOfGate[gate] + k)];
    }
}

template <int NumInputs>
void loadLstmLayer (const nlohmann::json& dict, const std::string& prefix, LstmNetwork<NumInputs>& network, bool withBias)
{
    using Network = LstmNetwork<NumInputs>;
    constexpr int hidden = Network::hiddenSize;

    setInputWeights (network, transposeMatrix (readMatrix (dict, prefix + "weight_ih_l0", fileRows, NumInputs)));

    // Row j now holds what previous hidden unit j feeds into all 160 gate units. Keeping that
    // order in U lets the kernel multiply one broadcast h[j] into a whole register of consecutive
    // units.
    const auto recurrent = transposeMatrix (readMatrix (dict, prefix + "weight_hh_l0", fileRows, hidden));

    for (int gate = 0; gate < Network::numGates; ++gate)
        for (int j = 0; j < hidden; ++j)
            for (int k = 0; k < hidden; ++k)
                network.U[gate][j][k] = recurrent[(size_t) j][(size_t) (Network::fileRowOfGate[gate] + k)];

    if (withBias)
    {
        // The file has two biases per unit but the step adds just one, so they are summed here,
        // still in file order, before being spread over the gates.
        const auto inputBias = readVector (dict, prefix + "bias_ih_l0", fileRows);
        auto sum = readVector (dict, prefix + "bias_hh_l0", fileRows);

        for (size_t i = 0; i < inputBias.size(); ++i)
            sum[i] = inputBias[i] + sum[i];

        for (int gate = 0; gate < Network::numGates; ++gate)
            for (int k = 0; k < hidden; ++k)
                network.b[gate][k] = sum[(size_t) (Network::fileRowOfGate[gate] + k)];
    }
    else
    {
        // The step adds b unconditionally, so values from an earlier load must not remain.
        for (auto& gateBias : network.b)
            std::fill (std::begin (gateBias), std::end (gateBias), 0.0f);
    }
}

template <int NumInputs>
void loadDenseLayer (const nlohmann::json& dict, const std::string& prefix, LstmNetwork<NumInputs>& network, bool withBias)
{
    // Requiring exactly one row of hiddenSize makes weights[0] valid and bounds the copy.
    const auto weights = readMatrix (dict, prefix + "weight", 1, LstmNetwork<NumInputs>::hiddenSize);
    std::copy (weights[0].begin(), weights[0].end(), network.denseWeights);

    network.denseBias = withBias ? readVector (dict, prefix + "bias", 1)[0] : 0.0f;
}

// The templates are defined in this source file, so other sources can link only against the sizes
// instantiated here.
template void loadLstmLayer<1> (const nlohmann::json&, const std::string&, LstmNetwork<1>&, bool);
template void loadLstmLayer<2> (const nlohmann::json&, const std::string&, LstmNetwork<2>&, bool);
template void loadDenseLayer<1> (const nlohmann::json&, const std::string&, LstmNetwork<1>&, bool);
template void loadDenseLayer<2> (const nlohmann::json&, const std::string&, LstmNetwork<2>&, bool);
template void setInputWeights<1> (LstmNetwork<1>&, const Matrix&);
template void setInputWeights<2> (LstmNetwork<2>&, const Matrix&);
