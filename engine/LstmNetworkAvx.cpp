// The 256-bit LSTM step. Only the functions marked for AVX use it, so this file builds with the
// same flags as the rest and nothing here runs on a processor without AVX.
//
// Every lane performs exactly the operations of the 128-bit step in the same order, so the two
// paths give identical bits: eight units per vector instead of four, the recurrent sums still
// accumulated in increasing order of the previous hidden unit, and the dense layer's four lane
// sums still taken over the ten groups of four in increasing order.

#include "engine/LstmNetwork.h"

#include "engine/LstmActivations.h"

#include <immintrin.h>

#define ZELVARON_AVX __attribute__ ((target ("avx")))

namespace
{
constexpr int groupsOfEight = 5;

ZELVARON_AVX inline __m256 oddPolynomial (__m256 a, float c7, float c5, float c3, float c1) noexcept
{
    const auto a2 = _mm256_mul_ps (a, a);
    auto p = _mm256_add_ps (_mm256_mul_ps (a2, _mm256_set1_ps (c7)), _mm256_set1_ps (c5));
    p = _mm256_add_ps (_mm256_mul_ps (p, a2), _mm256_set1_ps (c3));
    p = _mm256_add_ps (_mm256_mul_ps (p, a2), _mm256_set1_ps (c1));
    return _mm256_mul_ps (p, a);
}

ZELVARON_AVX inline void newtonTerms (__m256 s, __m256& r0, __m256& e) noexcept
{
    const auto t = _mm256_add_ps (_mm256_mul_ps (s, s), _mm256_set1_ps (1.0f));
    r0 = _mm256_rsqrt_ps (t);
    e = _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (t, r0), r0), _mm256_set1_ps (-3.0f));
}

ZELVARON_AVX inline __m256 sigmoid8 (__m256 a) noexcept
{
    constexpr auto limit = LstmActivations::sigmoidArgumentLimit;
    a = _mm256_min_ps (_mm256_max_ps (a, _mm256_set1_ps (-limit)), _mm256_set1_ps (limit));

    const auto s = oddPolynomial (a,
                                  LstmActivations::sigmoidC7,
                                  LstmActivations::sigmoidC5,
                                  LstmActivations::sigmoidC3,
                                  LstmActivations::sigmoidC1);
    __m256 r0, e;
    newtonTerms (s, r0, e);

    const auto half = _mm256_set1_ps (0.5f);
    return _mm256_sub_ps (half, _mm256_mul_ps (_mm256_mul_ps (s, half), _mm256_mul_ps (_mm256_mul_ps (r0, half), e)));
}

ZELVARON_AVX inline __m256 tanh8 (__m256 a) noexcept
{
    constexpr auto limit = LstmActivations::tanhArgumentLimit;
    a = _mm256_min_ps (_mm256_max_ps (a, _mm256_set1_ps (-limit)), _mm256_set1_ps (limit));

    const auto s = oddPolynomial (a,
                                  LstmActivations::tanhC7,
                                  LstmActivations::tanhC5,
                                  LstmActivations::tanhC3,
                                  LstmActivations::tanhC1);
    __m256 r0, e;
    newtonTerms (s, r0, e);

    return _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (r0, _mm256_set1_ps (-0.5f)), e), s);
}

/** Bias and input term added to one group's recurrent sum, then the gate's activation. */
template <int NumInputs>
ZELVARON_AVX inline void finishGate (LstmNetwork<NumInputs>& net, int gate, __m256 sum, int q, __m256 x0, __m256 x1) noexcept
{
    auto inputTerm = _mm256_mul_ps (_mm256_load_ps (net.W[gate][0] + 8 * q), x0);

    if constexpr (NumInputs == 2)
        inputTerm = _mm256_add_ps (inputTerm, _mm256_mul_ps (_mm256_load_ps (net.W[gate][NumInputs - 1] + 8 * q), x1));

    const auto a = _mm256_add_ps (_mm256_add_ps (sum, _mm256_load_ps (net.b[gate] + 8 * q)), inputTerm);
    const auto activated = gate == LstmNetwork<NumInputs>::candidateGate ? tanh8 (a) : sigmoid8 (a);
    _mm256_store_ps (net.z[gate] + 8 * q, activated);
}

/** Recurrent sums of two gates at once: ten independent running sums keep both add pipes busy
    while staying within the sixteen vector registers. Then bias, input term and activation.
*/
template <int NumInputs>
ZELVARON_AVX inline void gatePair (LstmNetwork<NumInputs>& net, int firstGate, __m256 x0, __m256 x1) noexcept
{
    constexpr int hiddenSize = LstmNetwork<NumInputs>::hiddenSize;
    const int secondGate = firstGate + 1;

    __m256 first[groupsOfEight], second[groupsOfEight];

    for (int q = 0; q < groupsOfEight; ++q)
    {
        first[q] = _mm256_setzero_ps();
        second[q] = _mm256_setzero_ps();
    }

    const float* rowA = net.U[firstGate][0];
    const float* rowB = net.U[secondGate][0];

    for (int j = 0; j < hiddenSize; ++j, rowA += hiddenSize, rowB += hiddenSize)
    {
        const auto hj = _mm256_broadcast_ss (net.h + j);

#pragma GCC unroll 5
        for (int q = 0; q < groupsOfEight; ++q)
        {
            first[q] = _mm256_add_ps (first[q], _mm256_mul_ps (hj, _mm256_load_ps (rowA + 8 * q)));
            second[q] = _mm256_add_ps (second[q], _mm256_mul_ps (hj, _mm256_load_ps (rowB + 8 * q)));
        }
    }

#pragma GCC unroll 5
    for (int q = 0; q < groupsOfEight; ++q)
    {
        finishGate (net, firstGate, first[q], q, x0, x1);
        finishGate (net, secondGate, second[q], q, x0, x1);
    }
}

/** The whole step, in one function compiled for AVX. */
template <int NumInputs>
ZELVARON_AVX float step (LstmNetwork<NumInputs>& net, const float* inputs) noexcept
{
    using Network = LstmNetwork<NumInputs>;

    const auto x0 = _mm256_set1_ps (inputs[0]);
    const auto x1 = _mm256_set1_ps (inputs[NumInputs - 1]);

    static_assert (Network::forgetGate + 1 == Network::inputGate && Network::outputGate + 1 == Network::candidateGate);
    gatePair (net, Network::forgetGate, x0, x1);
    gatePair (net, Network::outputGate, x0, x1);

    auto dense = _mm_setzero_ps();

#pragma GCC unroll 5
    for (int q = 0; q < groupsOfEight; ++q)
    {
        const auto f = _mm256_load_ps (net.z[Network::forgetGate] + 8 * q);
        const auto i = _mm256_load_ps (net.z[Network::inputGate] + 8 * q);
        const auto o = _mm256_load_ps (net.z[Network::outputGate] + 8 * q);
        const auto g = _mm256_load_ps (net.z[Network::candidateGate] + 8 * q);

        const auto cell = _mm256_add_ps (_mm256_mul_ps (g, i), _mm256_mul_ps (f, _mm256_load_ps (net.c + 8 * q)));
        const auto hidden = _mm256_mul_ps (tanh8 (cell), o);
        _mm256_store_ps (net.c + 8 * q, cell);
        _mm256_store_ps (net.h + 8 * q, hidden);

        // The lane sums run over groups of four in order: the low half, then the high half.
        const auto products = _mm256_mul_ps (_mm256_load_ps (net.denseWeights + 8 * q), hidden);
        dense = _mm_add_ps (dense, _mm256_castps256_ps128 (products));
        dense = _mm_add_ps (dense, _mm256_extractf128_ps (products, 1));
    }

    const auto pairs = _mm_add_ps (dense, _mm_movehl_ps (dense, dense));
    const auto total = _mm_add_ss (_mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1)), pairs);
    return _mm_cvtss_f32 (_mm_add_ss (total, _mm_set_ss (net.denseBias)));
}
} // namespace

template <int NumInputs>
float LstmNetwork<NumInputs>::forwardAvx (const float* inputs) noexcept
{
    return step (*this, inputs);
}

template float LstmNetwork<1>::forwardAvx (const float*) noexcept;
template float LstmNetwork<2>::forwardAvx (const float*) noexcept;
