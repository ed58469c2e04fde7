// The 256-bit LSTM step: the step of LstmKernel.h with eight units per register. Only this file
// is compiled for AVX, and nothing here runs on a processor without it.
//
// Every header this file needs is included before the target switch, so that the only code
// built for AVX is the kernel's instantiation with the wrapper below and the members defined here.

#include "engine/LstmNetwork.h"

#include <immintrin.h>

#include <cstddef>
#include <utility>

#if defined(__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx"))), apply_to = function)
#elif defined(__GNUC__)
 #pragma GCC push_options
 #pragma GCC target ("avx")
#else
 #error "The 256-bit step needs a compiler that can target AVX per function"
#endif

#include "engine/LstmKernel.h"

namespace
{
/** The 256-bit registers of the step. */
struct AvxFloats
{
    using Register = __m256;
    static constexpr int width = 8;

    static Register zero() noexcept { return _mm256_setzero_ps(); }
    static Register set1 (float x) noexcept { return _mm256_set1_ps (x); }
    static Register broadcast (const float* x) noexcept { return _mm256_broadcast_ss (x); }
    static Register load (const float* p) noexcept { return _mm256_load_ps (p); }
    static void store (float* p, Register x) noexcept { _mm256_store_ps (p, x); }

    static Register add (Register a, Register b) noexcept { return _mm256_add_ps (a, b); }
    static Register sub (Register a, Register b) noexcept { return _mm256_sub_ps (a, b); }
    static Register mul (Register a, Register b) noexcept { return _mm256_mul_ps (a, b); }
    static Register min (Register a, Register b) noexcept { return _mm256_min_ps (a, b); }
    static Register max (Register a, Register b) noexcept { return _mm256_max_ps (a, b); }
    static Register rsqrt (Register a) noexcept { return _mm256_rsqrt_ps (a); }

    // Eight products are two groups of four: the low half, then the high half.
    static __m128 addInFours (__m128 sums, Register products) noexcept
    {
        sums = _mm_add_ps (sums, _mm256_castps256_ps128 (products));
        return _mm_add_ps (sums, _mm256_extractf128_ps (products, 1));
    }
};
} // namespace

template <int NumInputs>
float LstmNetwork<NumInputs>::forwardAvx (const float* inputs) noexcept
{
    LstmNetwork* const networks[] = { this };
    const float* const allInputs[] = { inputs };
    float output;
    LstmKernel<AvxFloats, NumInputs, 1>::step (networks, allInputs, &output);
    return output;
}

template <int NumInputs>
void LstmNetwork<NumInputs>::forwardPairAvx (LstmNetwork& first, LstmNetwork& second,
                                             const float* firstInputs, const float* secondInputs, float* outputs) noexcept
{
    LstmNetwork* const networks[] = { &first, &second };
    const float* const allInputs[] = { firstInputs, secondInputs };
    LstmKernel<AvxFloats, NumInputs, 2>::step (networks, allInputs, outputs);
}

template float LstmNetwork<1>::forwardAvx (const float*) noexcept;
template float LstmNetwork<2>::forwardAvx (const float*) noexcept;
template void LstmNetwork<1>::forwardPairAvx (LstmNetwork&, LstmNetwork&, const float*, const float*, float*) noexcept;
template void LstmNetwork<2>::forwardPairAvx (LstmNetwork&, LstmNetwork&, const float*, const float*, float*) noexcept;

#if defined(__clang__)
 #pragma clang attribute pop
#else
 #pragma GCC pop_options
#endif
