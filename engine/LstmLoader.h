#pragma once

#include "engine/LstmNetwork.h"

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <vector>

/** Raised when a model text's array does not have the shape of a 40-unit model; the message
    names the key. The layer loaders check every shape before they read, so a short array can
    never be read past its end.
*/
class ModelFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** Loads the LSTM layer's weights (and with `withBias` its summed biases) from the "state_dict"
    object, keys `prefix` + "weight_ih_l0", "weight_hh_l0", "bias_ih_l0", "bias_hh_l0".
*/
template <int NumInputs>
void loadLstmLayer (const nlohmann::json& dict, const std::string& prefix, LstmNetwork<NumInputs>& network, bool withBias);

/** Loads the dense layer from `prefix` + "weight" (one row of 40) and, with `withBias`,
    `prefix` + "bias" (one number).
*/
template <int NumInputs>
void loadDenseLayer (const nlohmann::json& dict, const std::string& prefix, LstmNetwork<NumInputs>& network, bool withBias);

/** Scatters the transposed input weights (NumInputs rows of 160, the file's gate blocks) into the
    per-gate input weights.
*/
template <int NumInputs>
void setInputWeights (LstmNetwork<NumInputs>& network, const std::vector<std::vector<float>>& transposed);

/** result[j][i] = m[i][j]; the result has as many rows as the first row of m has elements.
    Throws std::invalid_argument when the rows differ in length.
*/
std::vector<std::vector<float>> transposeMatrix (const std::vector<std::vector<float>>& m);
