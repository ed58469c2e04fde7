#include "engine/LstmNetwork.h"

#include "engine/LstmActivations.h"

#include <algorithm>
#include <iterator>

#if ! (defined(__x86_64__) || defined(_M_X64))
 #error "The LSTM step is written for x86-64 vector instructions"
#endif

namespace
{
bool detectAvx() noexcept
{
    // libgcc's check includes the operating system's support for the 256-bit registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}

const bool avxAvailable = detectAvx();

constexpr int groupsOfFour = 10;
} // namespace

bool hasAvx() noexcept
{
    return avxAvailable;
}

template <int NumInputs>
float LstmNetwork<NumInputs>::forward (const float* inputs) noexcept
{
    return avxAvailable ? forwardAvx (inputs) : forwardSse (inputs);
}

template <int NumInputs>
float LstmNetwork<NumInputs>::forwardSse (const float* inputs) noexcept
{
    const auto x0 = _mm_set1_ps (inputs[0]);
    const auto x1 = _mm_set1_ps (inputs[NumInputs - 1]);

    for (int gate = 0; gate < numGates; ++gate)
    {
        // Ten running sums, one per group of four units, so that the adds overlap.
        __m128 sum[groupsOfFour];

        for (auto& s : sum)
            s = _mm_setzero_ps();

        const float* row = U[gate][0];

        for (int j = 0; j < hiddenSize; ++j, row += hiddenSize)
        {
            const auto hj = _mm_set1_ps (h[j]);

#pragma GCC unroll 10
            for (int q = 0; q < groupsOfFour; ++q)
                sum[q] = _mm_add_ps (sum[q], _mm_mul_ps (hj, _mm_load_ps (row + 4 * q)));
        }

#pragma GCC unroll 10
        for (int q = 0; q < groupsOfFour; ++q)
        {
            auto inputTerm = _mm_mul_ps (_mm_load_ps (W[gate][0] + 4 * q), x0);

            if constexpr (NumInputs == 2)
                inputTerm = _mm_add_ps (inputTerm, _mm_mul_ps (_mm_load_ps (W[gate][NumInputs - 1] + 4 * q), x1));

            const auto a = _mm_add_ps (_mm_add_ps (sum[q], _mm_load_ps (b[gate] + 4 * q)), inputTerm);
            const auto activated = gate == candidateGate ? LstmActivations::tanh (a) : LstmActivations::sigmoid (a);
            _mm_store_ps (z[gate] + 4 * q, activated);
        }
    }

    auto dense = _mm_setzero_ps();

#pragma GCC unroll 10
    for (int q = 0; q < groupsOfFour; ++q)
    {
        const auto f = _mm_load_ps (z[forgetGate] + 4 * q);
        const auto i = _mm_load_ps (z[inputGate] + 4 * q);
        const auto o = _mm_load_ps (z[outputGate] + 4 * q);
        const auto g = _mm_load_ps (z[candidateGate] + 4 * q);

        const auto cell = _mm_add_ps (_mm_mul_ps (g, i), _mm_mul_ps (f, _mm_load_ps (c + 4 * q)));
        const auto hidden = _mm_mul_ps (LstmActivations::tanh (cell), o);
        _mm_store_ps (c + 4 * q, cell);
        _mm_store_ps (h + 4 * q, hidden);

        dense = _mm_add_ps (dense, _mm_mul_ps (_mm_load_ps (denseWeights + 4 * q), hidden));
    }

    // Lanes hold s0..s3; the result is ((s1 + s3) + (s0 + s2)) + bias.
    const auto pairs = _mm_add_ps (dense, _mm_movehl_ps (dense, dense));
    const auto total = _mm_add_ss (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1)), pairs);
    return _mm_cvtss_f32 (_mm_add_ss (total, _mm_set_ss (denseBias)));
}

template <int NumInputs>
void LstmNetwork<NumInputs>::resetState() noexcept
{
    std::fill (std::begin (h), std::end (h), 0.0f);
    std::fill (std::begin (c), std::end (c), 0.0f);
}

template struct LstmNetwork<1>;
template struct LstmNetwork<2>;
