#include "processor/HalfBandOversampler.h"

#include <cstring>

namespace
{
// JUCE's first stage at maximum quality: it halves the transition widths of
// the filters up and down for the first stage, in float, as here.
const float transitionWidthUp = 0.10f * 0.5f;
const float transitionWidthDown = 0.12f * 0.5f;
const float stopbandUp = -90.0f;
const float stopbandDown = -75.0f;

// Output samples worked out side by side, one vector lane each. Every lane
// runs the same operations in the same order as JUCE's one-sample loop, and
// the build keeps multiplies and adds unfused, so no bit changes.
using Register = juce::dsp::SIMDRegister<float>;
constexpr size_t registersPerGroup = 4;
constexpr size_t lanes = registersPerGroup * Register::SIMDNumElements;

// The histories are read at every offset, so the loads cannot be aligned.
inline Register loadUnaligned (const float* source) noexcept
{
    Register result;
    std::memcpy (&result, source, sizeof (result));
    return result;
}

inline void storeUnaligned (float* destination, Register value) noexcept
{
    std::memcpy (destination, &value, sizeof (value));
}

/** Sums (early[t] + late[-t]) * taps[t] over the taps, starting from zero and
    in tap order as JUCE does, for one output sample. */
inline float symmetricSum (const float* early, const float* late, const float* taps, size_t numTaps) noexcept
{
    auto sum = 0.0f;

    for (size_t t = 0; t < numTaps; ++t)
        sum += (early[t] + late[-t]) * taps[t];

    return sum;
}

/** The same sums for `lanes` consecutive output samples at once. */
inline void symmetricSums (const float* early, const float* late, const float* taps, size_t numTaps,
                           float (&sums)[lanes]) noexcept
{
    Register accumulators[registersPerGroup];

    for (auto& accumulator : accumulators)
        accumulator = Register::expand (0.0f);

    for (size_t t = 0; t < numTaps; ++t)
    {
        const auto tap = Register::expand (taps[t]);

        for (size_t r = 0; r < registersPerGroup; ++r)
        {
            const auto offset = r * Register::SIMDNumElements;
            accumulators[r] += (loadUnaligned (early + t + offset) + loadUnaligned (late - t + offset)) * tap;
        }
    }

    for (size_t r = 0; r < registersPerGroup; ++r)
        storeUnaligned (sums + r * Register::SIMDNumElements, accumulators[r]);
}

/** Two output samples for each of numSamples inputs, read from a history
    with `past` earlier samples (already doubled, as JUCE feeds its filter):
    the symmetric taps give the even output, the centre tap the odd one. */
void upsample (const float* history, size_t past, size_t numSamples, const float* taps, size_t numTaps,
               size_t centreOffset, float centreTap, float* output) noexcept
{
    size_t i = 0;

    for (; i + lanes <= numSamples; i += lanes)
    {
        float sums[lanes];
        symmetricSums (history + i, history + past + i, taps, numTaps, sums);

        for (size_t lane = 0; lane < lanes; ++lane)
        {
            output[2 * (i + lane)] = sums[lane];
            output[2 * (i + lane) + 1] = history[i + lane + centreOffset] * centreTap;
        }
    }

    for (; i < numSamples; ++i)
    {
        output[2 * i] = symmetricSum (history + i, history + past + i, taps, numTaps);
        output[2 * i + 1] = history[i + centreOffset] * centreTap;
    }
}

/** Decimated samples: the even input samples through the symmetric taps,
    then the delayed odd ones through the centre tap added last. */
void downsample (const float* even, size_t past, const float* odd, size_t numSamples, const float* taps,
                 size_t numTaps, float centreTap, float* output) noexcept
{
    size_t i = 0;

    for (; i + lanes <= numSamples; i += lanes)
    {
        float sums[lanes];
        symmetricSums (even + i, even + past + i, taps, numTaps, sums);

        for (size_t lane = 0; lane < lanes; ++lane)
            output[i + lane] = sums[lane] + odd[i + lane] * centreTap;
    }

    for (; i < numSamples; ++i)
        output[i] = symmetricSum (even + i, even + past + i, taps, numTaps) + odd[i] * centreTap;
}

/** The taps JUCE's stage reads: every other one from the first up to the
    centre, which is left out and returned separately. */
std::vector<float> designTaps (float transitionWidth, float stopband, size_t& order, float& centre)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        transitionWidth, stopband);
    const auto* fir = coefficients->getRawCoefficients();
    order = coefficients->getFilterOrder();

    // The stage relies on the design's length of 4k + 3: the centre tap sits at
    // an odd index and every other tap but it is zero.
    const auto length = order + 1;
    jassert (length % 4 == 3);

    std::vector<float> taps;
    for (size_t k = 0; k < length / 2; k += 2)
        taps.push_back (fir[k]);

    centre = fir[length / 2];
    return taps;
}
} // namespace

void HalfBandOversampler::History::allocate (size_t pastLength, size_t maximumBlockSize)
{
    past = pastLength;
    samples.assign (past + maximumBlockSize, 0.0f);
}

void HalfBandOversampler::History::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}

void HalfBandOversampler::History::keepLast (size_t numSamples) noexcept
{
    if (numSamples > 0 && past > 0)
        std::memmove (samples.data(), samples.data() + numSamples, past * sizeof (float));
}

HalfBandOversampler::HalfBandOversampler (bool shouldOversample)
    : oversampling (shouldOversample)
{
    if (! oversampling)
        return;

    size_t orderUp = 0, orderDown = 0;
    tapsUp = designTaps (transitionWidthUp, stopbandUp, orderUp, centreUp);
    tapsDown = designTaps (transitionWidthDown, stopbandDown, orderDown, centreDown);

    // The stage's latency at the oversampled rate, taken back to the host rate.
    const auto stageLatency = static_cast<float> (orderUp + orderDown) * 0.5f;
    latency = stageLatency / 2.0f;
}

void HalfBandOversampler::initProcessing (size_t maximumBlockSize)
{
    maxBlockSize = maximumBlockSize;
    oversampledBuffer.setSize (static_cast<int> (maxChannels),
                               static_cast<int> (maximumBlockSize * getOversamplingFactor()));

    if (oversampling)
    {
        // The up filter's delay line holds (length - 1) / 2 earlier inputs; the
        // down filter keeps as many even samples, and JUCE's circular buffer
        // of a quarter of its length plus one delays the odd samples.
        const auto pastUp = 2 * tapsUp.size() - 1;
        const auto pastDown = 2 * tapsDown.size() - 1;
        const auto oddDelay = pastDown / 2 + 1;

        for (size_t channel = 0; channel < maxChannels; ++channel)
        {
            upHistory[channel].allocate (pastUp, maximumBlockSize);
            evenHistory[channel].allocate (pastDown, maximumBlockSize);
            oddHistory[channel].allocate (oddDelay, maximumBlockSize);
        }
    }

    ready = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    oversampledBuffer.clear();

    for (auto* histories : { &upHistory, &evenHistory, &oddHistory })
        for (auto& history : *histories)
            history.clear();
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    if (! ready)
        return {};

    jassert (input.getNumChannels() <= maxChannels && input.getNumSamples() <= maxBlockSize);
    const auto numChannels = juce::jmin (input.getNumChannels(), maxChannels);
    const auto numSamples = juce::jmin (input.getNumSamples(), maxBlockSize);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = input.getChannelPointer (channel);
        auto* output = oversampledBuffer.getWritePointer (static_cast<int> (channel));

        if (! oversampling)
        {
            juce::FloatVectorOperations::copy (output, samples, static_cast<int> (numSamples));
            continue;
        }

        auto& history = upHistory[channel];
        auto* current = history.current();

        for (size_t i = 0; i < numSamples; ++i)
            current[i] = 2.0f * samples[i];

        // The centre tap sits one past the last symmetric tap in the history.
        upsample (history.samples.data(), history.past, numSamples, tapsUp.data(), tapsUp.size(),
                  tapsUp.size(), centreUp, output);

        history.keepLast (numSamples);
    }

    return juce::dsp::AudioBlock<float> (oversampledBuffer).getSubBlock (0, numSamples * getOversamplingFactor());
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    if (! ready)
        return;

    jassert (output.getNumChannels() <= maxChannels && output.getNumSamples() <= maxBlockSize);
    const auto numChannels = juce::jmin (output.getNumChannels(), maxChannels);
    const auto numSamples = juce::jmin (output.getNumSamples(), maxBlockSize);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto* oversampled = oversampledBuffer.getReadPointer (static_cast<int> (channel));
        auto* samples = output.getChannelPointer (channel);

        if (! oversampling)
        {
            juce::FloatVectorOperations::copy (samples, oversampled, static_cast<int> (numSamples));
            continue;
        }

        auto& even = evenHistory[channel];
        auto& odd = oddHistory[channel];
        auto* currentEven = even.current();
        auto* currentOdd = odd.current();

        for (size_t i = 0; i < numSamples; ++i)
        {
            currentEven[i] = oversampled[2 * i];
            currentOdd[i] = oversampled[2 * i + 1];
        }

        downsample (even.samples.data(), even.past, odd.samples.data(), numSamples, tapsDown.data(),
                    tapsDown.size(), centreDown, samples);

        even.keepLast (numSamples);
        odd.keepLast (numSamples);
    }
}
