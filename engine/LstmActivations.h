#pragma once

/** The LSTM's sigmoid and tanh: an odd polynomial close to sinh, then s / sqrt (1 + s^2) from the
    processor's reciprocal-square-root estimate and one Newton-Raphson step.

    The operations and their order fix the rounding, and the rounding is part of the sound. They
    are written once over a vector wrapper (`Floats`: a register type and its lane-wise operations,
    see LstmKernel.h), so the 128-bit and the 256-bit step run the same operations lane by lane.
    Multiplies and adds stay separate (the build forbids contracting them into fused multiply-adds).

    The 256-bit build includes this header under its own instruction-set target, so everything
    here is a constant, a declaration or a template: no compiled code can be shared between the
    two builds.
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

    /** One lane of the 128-bit sigmoid and tanh. */
    static float sigmoid (float a) noexcept;
    static float tanh (float a) noexcept;

    /** Every lane of the sigmoid. The min/max pair also maps NaN to a finite argument. */
    template <typename Floats>
    static typename Floats::Register sigmoid (typename Floats::Register a) noexcept
    {
        a = Floats::min (Floats::max (a, Floats::set1 (-sigmoidArgumentLimit)), Floats::set1 (sigmoidArgumentLimit));

        const auto s = oddPolynomial<Floats> (a, sigmoidC7, sigmoidC5, sigmoidC3, sigmoidC1);
        typename Floats::Register r0, e;
        newtonTerms<Floats> (s, r0, e);

        const auto half = Floats::set1 (0.5f);
        return Floats::sub (half, Floats::mul (Floats::mul (s, half), Floats::mul (Floats::mul (r0, half), e)));
    }

    /** Every lane of the tanh. */
    template <typename Floats>
    static typename Floats::Register tanh (typename Floats::Register a) noexcept
    {
        a = Floats::min (Floats::max (a, Floats::set1 (-tanhArgumentLimit)), Floats::set1 (tanhArgumentLimit));

        const auto s = oddPolynomial<Floats> (a, tanhC7, tanhC5, tanhC3, tanhC1);
        typename Floats::Register r0, e;
        newtonTerms<Floats> (s, r0, e);

        return Floats::mul (Floats::mul (Floats::mul (r0, Floats::set1 (-0.5f)), e), s);
    }

private:
    // s = (((a^2 * c7 + c5) * a^2 + c3) * a^2 + c1) * a
    template <typename Floats>
    static typename Floats::Register oddPolynomial (typename Floats::Register a, float c7, float c5, float c3, float c1) noexcept
    {
        const auto a2 = Floats::mul (a, a);
        auto p = Floats::add (Floats::mul (a2, Floats::set1 (c7)), Floats::set1 (c5));
        p = Floats::add (Floats::mul (p, a2), Floats::set1 (c3));
        p = Floats::add (Floats::mul (p, a2), Floats::set1 (c1));
        return Floats::mul (p, a);
    }

    // t = s * s + 1, r0 = estimate of 1 / sqrt (t), e = (t * r0) * r0 - 3
    template <typename Floats>
    static void newtonTerms (typename Floats::Register s, typename Floats::Register& r0, typename Floats::Register& e) noexcept
    {
        const auto t = Floats::add (Floats::mul (s, s), Floats::set1 (1.0f));
        r0 = Floats::rsqrt (t);
        e = Floats::add (Floats::mul (Floats::mul (t, r0), r0), Floats::set1 (-3.0f));
    }
};
