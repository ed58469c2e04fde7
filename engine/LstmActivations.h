#pragma once

#include <immintrin.h>

/** The LSTM's sigmoid and tanh: an odd polynomial close to sinh, then s / sqrt (1 + s^2) from the
    processor's reciprocal-square-root estimate and one Newton-Raphson step.

    The operations and their order fix the rounding, and the rounding is part of the sound: the
    256-bit step repeats exactly these operations lane by lane. Multiplies and adds stay separate
    (the build forbids contracting them into fused multiply-adds).
*/
struct LstmActivations
{
    // Arguments are clamped to these magnitudes. Beyond them s * s would overflow and the result
    // would be NaN, which the recurrent state would then carry forever; below them (and so for
    // everything audio produces) the clamp changes nothing.
    static constexpr float sigmoidArgumentLimit = 3600.0f;
    static constexpr float tanhArgumentLimit = 1800.0f;

    static constexpr float sigmoidC7 = 1.9080537e-06f;
    static constexpr float sigmoidC5 = 0.0002551745f;
    static constexpr float sigmoidC3 = 0.020850368f;
    static constexpr float sigmoidC1 = 0.5f;

    static constexpr float tanhC7 = 0.00024315329f;
    static constexpr float tanhC5 = 0.008181999f;
    static constexpr float tanhC3 = 0.16676994f;
    static constexpr float tanhC1 = 1.0f;

    /** Four lanes of the sigmoid. The min/max pair also maps NaN to a finite argument. */
    static inline __m128 sigmoid (__m128 a) noexcept
    {
        a = _mm_min_ps (_mm_max_ps (a, _mm_set1_ps (-sigmoidArgumentLimit)), _mm_set1_ps (sigmoidArgumentLimit));

        const auto s = oddPolynomial (a, sigmoidC7, sigmoidC5, sigmoidC3, sigmoidC1);
        __m128 r0, e;
        newtonTerms (s, r0, e);

        const auto half = _mm_set1_ps (0.5f);
        return _mm_sub_ps (half, _mm_mul_ps (_mm_mul_ps (s, half), _mm_mul_ps (_mm_mul_ps (r0, half), e)));
    }

    /** Four lanes of the tanh. */
    static inline __m128 tanh (__m128 a) noexcept
    {
        a = _mm_min_ps (_mm_max_ps (a, _mm_set1_ps (-tanhArgumentLimit)), _mm_set1_ps (tanhArgumentLimit));

        const auto s = oddPolynomial (a, tanhC7, tanhC5, tanhC3, tanhC1);
        __m128 r0, e;
        newtonTerms (s, r0, e);

        return _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (r0, _mm_set1_ps (-0.5f)), e), s);
    }

    static inline float sigmoid (float a) noexcept { return _mm_cvtss_f32 (sigmoid (_mm_set1_ps (a))); }
    static inline float tanh (float a) noexcept { return _mm_cvtss_f32 (tanh (_mm_set1_ps (a))); }

private:
    // s = (((a^2 * c7 + c5) * a^2 + c3) * a^2 + c1) * a
    static inline __m128 oddPolynomial (__m128 a, float c7, float c5, float c3, float c1) noexcept
    {
        const auto a2 = _mm_mul_ps (a, a);
        auto p = _mm_add_ps (_mm_mul_ps (a2, _mm_set1_ps (c7)), _mm_set1_ps (c5));
        p = _mm_add_ps (_mm_mul_ps (p, a2), _mm_set1_ps (c3));
        p = _mm_add_ps (_mm_mul_ps (p, a2), _mm_set1_ps (c1));
        return _mm_mul_ps (p, a);
    }

    // t = s * s + 1, r0 = estimate of 1 / sqrt (t), e = (t * r0) * r0 - 3
    static inline void newtonTerms (__m128 s, __m128& r0, __m128& e) noexcept
    {
        const auto t = _mm_add_ps (_mm_mul_ps (s, s), _mm_set1_ps (1.0f));
        r0 = _mm_rsqrt_ps (t);
        e = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (t, r0), r0), _mm_set1_ps (-3.0f));
    }
};
