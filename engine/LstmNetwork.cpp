/*
 * Advances the LSTM by one sample for one network or a matched pair, choosing the vector width at
 * run time. The public entry points test a flag set at start-up and go to the 256-bit members, or
 * to the 128-bit ones here, which wrap their arguments in small arrays and hand them to the shared
 * kernel. State lives in the network objects, so a step changes the network it is called on.
 * Weight comparison and state clearing complete the set.
 */
#include "engine/LstmNetwork.h"

#include "engine/LstmKernel.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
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

// Set during static initialisation. A caller running earlier than that reads false and takes the
// 128-bit path, which works on the same arrays.
const bool avxAvailable = detectAvx();

/** The 128-bit registers of the step, available on every x86-64 processor. */
struct SseFloats
{
    using Register = __m128;
    static constexpr int width = 4;

    static Register zero() noexcept { return _mm_setzero_ps(); }
    static Register set1 (float x) noexcept { return _mm_set1_ps (x); }
    static Register broadcast (const float* x) noexcept { return _mm_set1_ps (*x); }
    // Needs a 16-byte aligned address, as does store; the 32-byte alignment of the network's
    // arrays covers it.
    static Register load (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, Register x) noexcept { _mm_store_ps (p, x); }

    static Register add (Register a, Register b) noexcept { return _mm_add_ps (a, b); }
    static Register sub (Register a, Register b) noexcept { return _mm_sub_ps (a, b); }
    static Register mul (Register a, Register b) noexcept { return _mm_mul_ps (a, b); }
    static Register min (Register a, Register b) noexcept { return _mm_min_ps (a, b); }
    static Register max (Register a, Register b) noexcept { return _mm_max_ps (a, b); }
    static Register rsqrt (Register a) noexcept { return _mm_rsqrt_ps (a); }

    // The running sums stay four wide whatever the register width. The 256-bit wrapper adds its
    // low half and then its high half, so both paths add in the same order and round alike.
    static __m128 addInFours (__m128 sums, Register products) noexcept { return _mm_add_ps (sums, products); }
};

// Network is deduced as the type of the member passed in, so sizeof covers a whole array.
// Comparing bits means 0.0 and -0.0 count as different, while identical NaNs count as equal.
template <typename Network>
bool sameBits (const Network& a, const Network& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (Network)) == 0;
}
} // namespace

float LstmActivations::sigmoid (float a) noexcept
{
    return _mm_cvtss_f32 (sigmoid<SseFloats> (_mm_set1_ps (a)));
}

float LstmActivations::tanh (float a) noexcept
{
    return _mm_cvtss_f32 (tanh<SseFloats> (_mm_set1_ps (a)));
}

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
    LstmNetwork* const networks[] = { this };
    const float* const allInputs[] = { inputs };
    float output;
    LstmKernel<SseFloats, NumInputs, 1>::step (networks, allInputs, &output);
    return output;
}

template <int NumInputs>
void LstmNetwork<NumInputs>::forwardPair (LstmNetwork& first, LstmNetwork& second,
                                          const float* firstInputs, const float* secondInputs, float* outputs) noexcept
{
    if (avxAvailable)
        forwardPairAvx (first, second, firstInputs, secondInputs, outputs);
    else
        forwardPairSse (first, second, firstInputs, secondInputs, outputs);
}

template <int NumInputs>
void LstmNetwork<NumInputs>::forwardPairSse (LstmNetwork& first, LstmNetwork& second,
                                             const float* firstInputs, const float* secondInputs, float* outputs) noexcept
{
    LstmNetwork* const networks[] = { &first, &second };
    const float* const allInputs[] = { firstInputs, secondInputs };
    LstmKernel<SseFloats, NumInputs, 2>::step (networks, allInputs, outputs);
}

// The state h and c and the scratch z are left out, so two channels that have heard different
// audio still match.
template <int NumInputs>
bool LstmNetwork<NumInputs>::hasSameWeightsAs (const LstmNetwork& other) const noexcept
{
    return sameBits (W, other.W) && sameBits (U, other.U) && sameBits (b, other.b)
        && sameBits (denseWeights, other.denseWeights) && sameBits (denseBias, other.denseBias);
}

template <int NumInputs>
void LstmNetwork<NumInputs>::resetState() noexcept
{
    std::fill (std::begin (h), std::end (h), 0.0f);
    std::fill (std::begin (c), std::end (c), 0.0f);
}

// These match the extern template declarations in the header; another input count would need its
// own line here, there and in the AVX source.
template struct LstmNetwork<1>;
template struct LstmNetwork<2>;
