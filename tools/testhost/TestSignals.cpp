/*
 * Synthesises stereo buffers sample by sample from closed-form functions of time. The phrase
 * derives its beat position from the sample index, then sums bass, chord, kick and hat; the sine
 * writes one value to both channels. Nothing is kept between calls, so equal arguments give equal
 * audio.
 */
#include "tools/testhost/TestSignals.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Note 69 gives 440 Hz and 12 steps halve or double it, so 57 gives 220. Dividing by 12.0 keeps
// the fraction between octaves.
double midiToHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

juce::AudioBuffer<float> TestSignals::musicalPhrase (double sampleRate, double seconds)
{
    const auto length = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();

    constexpr double tempo = 112.0;
    const double beat = 60.0 / tempo;
    const int bassLine[] = { 36, 36, 43, 41, 36, 36, 39, 43 };
    const int chords[][3] = { { 60, 63, 67 }, { 58, 62, 65 }, { 56, 60, 63 }, { 55, 59, 62 } };
    // The fixed seed, applied anew in each call, makes the hat noise repeatable.
    juce::Random noise (0x5eed);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double beatPos = t / beat;
        const auto beatIndex = static_cast<int> (beatPos);
        // Seconds since the beat began, not a fraction of it, so the decay rates below are per
        // second.
        const double inBeat = (beatPos - beatIndex) * beat;

        // Bass: a saw-ish tone with a falling envelope, one note per beat.
        const double bassHz = midiToHz (bassLine[beatIndex % 8]);
        double bass = 0.0;
        for (int h = 1; h <= 6; ++h)
            bass += std::sin (twoPi * bassHz * h * t) / h;
        bass *= 0.22 * std::exp (-inBeat * 3.0);

        // Chord: plucked on every second beat, each voice with its own decay.
        const auto chord = chords[(beatIndex / 2) % 4];
        // Rounds down to the even beat that plucked the chord: at beat 5 this counts from beat 4,
        // and the index above is 5 / 2 = 2.
        const double sinceChord = t - (beatIndex - beatIndex % 2) * beat;
        double left = 0.0, right = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            const double hz = midiToHz (chord[v]);
            const double voice = (std::sin (twoPi * hz * t) + 0.3 * std::sin (twoPi * 2.0 * hz * t))
                                 * std::exp (-sinceChord * (2.0 + v));
            // Spreads the voices: voice 0 gets 0.11 left and 0.05 right, voice 2 the reverse.
            left += voice * (0.11 - 0.03 * v);
            right += voice * (0.05 + 0.03 * v);
        }

        // Kick on every beat, hat on the off-beats.
        const double kick = std::sin (twoPi * (50.0 * inBeat + 60.0 * (1.0 - std::exp (-inBeat * 30.0)) / 30.0))
                            * 0.35 * std::exp (-inBeat * 9.0);
        const double sinceHat = inBeat - beat * 0.5;
        const double hat = sinceHat >= 0.0 ? (noise.nextFloat() * 2.0 - 1.0) * 0.06 * std::exp (-sinceHat * 60.0) : 0.0;

        audio.setSample (0, i, static_cast<float> (bass + kick + left + hat * 0.7));
        audio.setSample (1, i, static_cast<float> (bass + kick + right + hat));
    }

    return audio;
}

juce::AudioBuffer<float> TestSignals::sine (double sampleRate, double seconds, double frequency, float amplitude)
{
    const auto length = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> audio (2, length);

    for (int i = 0; i < length; ++i)
    {
        // Phase comes from the index rather than a running sum, so rounding errors do not build
        // up.
        const auto value = amplitude * static_cast<float> (std::sin (twoPi * frequency * i / sampleRate));
        audio.setSample (0, i, value);
        audio.setSample (1, i, value);
    }

    return audio;
}
