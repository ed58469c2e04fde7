#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

/** Sets a linear ramp's target, starting a new ramp only when the new target is
    not approximately equal to the current one.

    JUCE 7's SmoothedValue restarts its ramp on any change of the target, however
    small; every ramp of the plug-in ignores changes within float rounding, as
    JUCE 8's setTargetValue does.
*/
inline void setRampTarget (juce::SmoothedValue<float>& ramp, float newTarget) noexcept
{
    const auto current = ramp.getTargetValue();

    if (std::isfinite (current) && std::isfinite (newTarget))
    {
        const auto difference = std::abs (newTarget - current);

        if (difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (newTarget), std::abs (current)))
            return;
    }
    else if (newTarget == current)
    {
        return;
    }

    ramp.setTargetValue (newTarget);
}
