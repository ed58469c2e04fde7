#pragma once

#include "engine/LstmActivations.h"
#include "engine/LstmNetwork.h"

#include <immintrin.h>

#include <cstddef>
#include <utility>

/** One LSTM step of one or two channels, written once over the vector width.

    `Floats` wraps one register type: `Register`, `width` (4 or 8 lanes), the lane-wise zero,
    set1, broadcast, load, store, add, sub, mul, min, max and rsqrt, and `addInFours`, which adds
    a register of products to four lane sums one group of four at a time, in order.

    Every lane of either width runs the same operations in the same order, so both widths give
    identical bits: each gate's recurrent sum starts from zero and adds the previous hidden units
    in increasing order; the pre-activation is (sum + bias) + input term; the dense layer keeps
    four lane sums over the ten groups of four in increasing order and ends with
    ((s1 + s3) + (s0 + s2)) + bias.

    With two channels both networks must hold the same weights (the two channels' instances of
    one model): the first network's are read, each weight vector loaded once and multiplied into
    both channels' sums, while each channel keeps its own state and scratch.

    The 128-bit build and the 256-bit build (under its own instruction-set target) each include
    this header and instantiate it only with their own wrapper, which lives in their own file.
*/
template <typename Floats, int NumInputs, int NumChannels>
struct LstmKernel
{
    using Network = LstmNetwork<NumInputs>;
    using Register = typename Floats::Register;

    static constexpr int width = Floats::width;
    static constexpr auto channelCount = static_cast<std::size_t> (NumChannels);
    static constexpr int hiddenSize = Network::hiddenSize;

    // A column is one gate's group of `width` units; a step has four gates' worth of them.
    static constexpr int groups = hiddenSize / width;
    static constexpr int columns = Network::numGates * groups;

    // Ten running sums per pass over the recurrent weights keep both add pipes busy and, with
    // the broadcast hidden values and one weight vector, stay within the sixteen registers.
    static constexpr int columnsPerPass = 10 / NumChannels;
    static constexpr int passes = columns / columnsPerPass;

    static_assert (NumChannels == 1 || NumChannels == 2);
    static_assert (hiddenSize % width == 0 && columns % columnsPerPass == 0);

    /** Advances every network by one step and writes its dense output (without the skip). */
    static void step (Network* const* networks, const float* const* inputs, float* outputs) noexcept
    {
        Register x0[channelCount], x1[channelCount];

        for (int c = 0; c < NumChannels; ++c)
        {
            x0[c] = Floats::set1 (inputs[c][0]);
            x1[c] = Floats::set1 (inputs[c][NumInputs - 1]);
        }

        // Every pass reads the previous step's h; it is replaced only afterwards.
        runPasses (networks, x0, x1, std::make_integer_sequence<int, passes>());

        for (int c = 0; c < NumChannels; ++c)
            activateGates (*networks[c]);

        for (int c = 0; c < NumChannels; ++c)
            outputs[c] = updateState (*networks[c], *networks[0]);
    }

private:
    template <int... Pass>
    static void runPasses (Network* const* networks, const Register* x0, const Register* x1, std::integer_sequence<int, Pass...>) noexcept
    {
        (recurrentPass<Pass * columnsPerPass> (networks, x0, x1), ...);
    }

    /** The recurrent sums of a run of columns, to which bias and input term are added; the
        pre-activations wait in the gate scratch.
    */
    template <int FirstColumn>
    static void recurrentPass (Network* const* networks, const Register* x0, const Register* x1) noexcept
    {
        const Network& weights = *networks[0];
        Register sums[channelCount][static_cast<std::size_t> (columnsPerPass)];

        for (auto& channelSums : sums)
            for (auto& sum : channelSums)
                sum = Floats::zero();

        for (int j = 0; j < hiddenSize; ++j)
        {
            Register hj[channelCount];

            for (int c = 0; c < NumChannels; ++c)
                hj[c] = Floats::broadcast (networks[c]->h + j);

#pragma GCC unroll 10
            for (int col = 0; col < columnsPerPass; ++col)
            {
                const auto w = Floats::load (weightsOf (weights.U, FirstColumn + col, j));

#pragma GCC unroll 2
                for (int c = 0; c < NumChannels; ++c)
                    sums[c][col] = Floats::add (sums[c][col], Floats::mul (hj[c], w));
            }
        }

#pragma GCC unroll 10
        for (int col = 0; col < columnsPerPass; ++col)
        {
            const int gate = (FirstColumn + col) / groups;
            const int offset = width * ((FirstColumn + col) % groups);

#pragma GCC unroll 2
            for (int c = 0; c < NumChannels; ++c)
            {
                auto inputTerm = Floats::mul (Floats::load (weights.W[gate][0] + offset), x0[c]);

                if constexpr (NumInputs == 2)
                    inputTerm = Floats::add (inputTerm, Floats::mul (Floats::load (weights.W[gate][NumInputs - 1] + offset), x1[c]));

                const auto a = Floats::add (Floats::add (sums[c][col], Floats::load (weights.b[gate] + offset)), inputTerm);
                Floats::store (networks[c]->z[gate] + offset, a);
            }
        }
    }

    /** Every gate's sigmoid or tanh, in place. Done once all pre-activations are ready, so that
        the activations' long chains of dependent operations run side by side.
    */
    static void activateGates (Network& net) noexcept
    {
#pragma GCC unroll 10
        for (int q = 0; q < groups; ++q)
        {
            for (const int gate : { Network::forgetGate, Network::inputGate, Network::outputGate })
            {
                float* const z = net.z[gate] + width * q;
                Floats::store (z, LstmActivations::sigmoid<Floats> (Floats::load (z)));
            }

            float* const z = net.z[Network::candidateGate] + width * q;
            Floats::store (z, LstmActivations::tanh<Floats> (Floats::load (z)));
        }
    }

    static const float* weightsOf (const decltype (Network::U)& recurrent, int column, int j) noexcept
    {
        return recurrent[column / groups][j] + width * (column % groups);
    }

    /** Cell and hidden state from the activated gates, then the dense output. */
    static float updateState (Network& net, const Network& weights) noexcept
    {
        auto dense = _mm_setzero_ps();

#pragma GCC unroll 10
        for (int q = 0; q < groups; ++q)
        {
            const int offset = width * q;
            const auto f = Floats::load (net.z[Network::forgetGate] + offset);
            const auto i = Floats::load (net.z[Network::inputGate] + offset);
            const auto o = Floats::load (net.z[Network::outputGate] + offset);
            const auto g = Floats::load (net.z[Network::candidateGate] + offset);

            const auto cell = Floats::add (Floats::mul (g, i), Floats::mul (f, Floats::load (net.c + offset)));
            const auto hidden = Floats::mul (LstmActivations::tanh<Floats> (cell), o);
            Floats::store (net.c + offset, cell);
            Floats::store (net.h + offset, hidden);

            dense = Floats::addInFours (dense, Floats::mul (Floats::load (weights.denseWeights + offset), hidden));
        }

        // Lanes hold s0..s3; the result is ((s1 + s3) + (s0 + s2)) + bias.
        const auto pairs = _mm_add_ps (dense, _mm_movehl_ps (dense, dense));
        const auto total = _mm_add_ss (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1)), pairs);
        return _mm_cvtss_f32 (_mm_add_ss (total, _mm_set_ss (weights.denseBias)));
    }
};
