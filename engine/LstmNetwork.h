#pragma once

/** One LSTM layer of 40 units followed by a dense layer from 40 units to one value.

    The arrays are single-precision and grouped in fours (ten groups per 40 units); they are
    aligned to 32 bytes so that the same memory serves the 128-bit and the 256-bit step. The gate
    arrays are stored in the order forget, input, output, candidate, and the input and recurrent
    weights are kept transposed against the model file so that each input value and each previous
    hidden value multiplies one contiguous row of 40 weights.

    A default-constructed network is all zeros, and such a network outputs 0 for every input.
*/
template <int NumInputs>
struct LstmNetwork
{
    static_assert (NumInputs == 1 || NumInputs == 2, "the models take the sample, or the sample and a conditioning value");

    static constexpr int numInputs = NumInputs;
    static constexpr int hiddenSize = 40;
    static constexpr int numGates = 4;

    enum Gate
    {
        forgetGate = 0,
        inputGate = 1,
        outputGate = 2,
        candidateGate = 3
    };

    /** The first row of each gate's block in the model file's arrays, indexed by Gate. */
    static constexpr int fileRowOfGate[numGates] = { 40, 0, 120, 80 };

    /** One step: updates h and c from the inputs (the sample, then the conditioning value) and
        returns the dense output, without the skip connection. Uses the 256-bit path when the
        processor has AVX, else the 128-bit path; both give identical results.
    */
    float forward (const float* inputs) noexcept;

    /** The 128-bit step; available on every x86-64 processor. */
    float forwardSse (const float* inputs) noexcept;

    /** The 256-bit step; call only when hasAvx() is true. */
    float forwardAvx (const float* inputs) noexcept;

    /** One step of two networks that hold the same weights (the two channels' instances of one
        model) in a single pass over the weights of `first`: each state advances exactly as
        forward would advance it, and outputs[0] and outputs[1] receive the two dense outputs.
        Chooses the vector path as forward does.
    */
    static void forwardPair (LstmNetwork& first, LstmNetwork& second,
                             const float* firstInputs, const float* secondInputs, float* outputs) noexcept;

    static void forwardPairSse (LstmNetwork& first, LstmNetwork& second,
                                const float* firstInputs, const float* secondInputs, float* outputs) noexcept;

    /** Call only when hasAvx() is true. */
    static void forwardPairAvx (LstmNetwork& first, LstmNetwork& second,
                                const float* firstInputs, const float* secondInputs, float* outputs) noexcept;

    /** True when every weight and bias of the two networks has the same bits. */
    bool hasSameWeightsAs (const LstmNetwork& other) const noexcept;

    /** Clears the recurrent state (h and c). */
    void resetState() noexcept;

    alignas (32) float h[hiddenSize] {};
    alignas (32) float c[hiddenSize] {};

    // W[gate][m][k]: input m to unit k.
    alignas (32) float W[numGates][static_cast<unsigned> (NumInputs)][hiddenSize] {};

    // U[gate][j][k]: previous hidden unit j to unit k.
    alignas (32) float U[numGates][hiddenSize][hiddenSize] {};

    // b[gate][k]: both file biases, summed in single precision.
    alignas (32) float b[numGates][hiddenSize] {};

    // Pre-activations and activations of the current sample.
    alignas (32) float z[numGates][hiddenSize] {};

    alignas (32) float denseWeights[hiddenSize] {};
    float denseBias = 0.0f;
};

/** True when the 256-bit step can run on this processor (decided once). */
bool hasAvx() noexcept;

extern template struct LstmNetwork<1>;
extern template struct LstmNetwork<2>;
