/*
 * Delays audio through one circular buffer per channel, whose length is the delay itself, so the
 * slot about to be overwritten holds the sample from exactly that long ago. prepare must come
 * first; push and process then share one write position.
 */
#include "processor/BypassDelayLine.h"

void BypassDelayLine::prepare (int delaySamples)
{
    delay = juce::jmax (0, delaySamples);
    line.setSize (maxChannels, juce::jmax (1, delay));
    line.clear();
    writePosition = 0;
}

void BypassDelayLine::push (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    run (buffer, nullptr, numChannels);
}

void BypassDelayLine::process (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    run (buffer, &buffer, numChannels);
}

void BypassDelayLine::run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output, int numChannels) noexcept
{
    const auto numSamples = input.getNumSamples();

    // Without a delay the block stays unchanged, and the modulo below never divides by zero.
    if (delay == 0 || numSamples <= 0)
        return;

    numChannels = juce::jmin (numChannels, maxChannels, input.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* stored = line.getWritePointer (channel);
        const auto* incoming = input.getReadPointer (channel);
        auto* delayed = output != nullptr ? output->getWritePointer (channel) : nullptr;
        auto position = writePosition;

        for (int i = 0; i < numSamples; ++i)
        {
            // Read before the output is written, since both may be the same buffer.
            const auto sample = incoming[i];

            if (delayed != nullptr)
                delayed[i] = stored[position];

            stored[position] = sample;

            if (++position == delay)
                position = 0;
        }
    }

    // Advanced once, after every channel started from the same position.
    writePosition = static_cast<int> ((writePosition + static_cast<juce::int64> (numSamples)) % delay);
}
