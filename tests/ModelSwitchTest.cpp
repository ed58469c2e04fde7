#include "engine/NeuralDriveEngine.h"
#include "tests/AllocationCounter.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

namespace
{
using Buffer = juce::AudioBuffer<float>;

/** Two engines fed the same blocks: `engine` switches models; `reference` gets the same request
    but has its crossfade and stages cut, so it keeps playing the outgoing model with the incoming
    model's output gain, which is exactly what the engine's stage machine receives.
*/
struct SwitchRig
{
    SwitchRig (int blockSize_, int blocksBefore = 4) : blockSize (blockSize_)
    {
        engine->prepare (48000.0, blockSize);
        reference->prepare (48000.0, blockSize);

        for (int b = 0; b < blocksBefore; ++b)
            step();
    }

    void request (int index, bool cutReference = true)
    {
        engine->setModelIndex (index);
        reference->setModelIndex (index);

        if (cutReference)
        {
            reference->crossfadeActive = false;
            reference->switchStage = 0;
        }
    }

    // Processes the next block on both; returns { engine output, reference output }.
    std::pair<Buffer, Buffer> step()
    {
        const auto input = toneBlock (2, blockSize, blockNumber++);
        Buffer out = input, ref = input;
        engine->process (out);
        reference->process (ref);
        return { out, ref };
    }

    int blockSize;
    int blockNumber = 0;
    std::unique_ptr<NeuralDriveEngine> engine = std::make_unique<NeuralDriveEngine>();
    std::unique_ptr<NeuralDriveEngine> reference = std::make_unique<NeuralDriveEngine>();
};

// Expects out == ref * gain (k) sample by sample.
template <typename Gain>
void expectScaled (const Buffer& out, const Buffer& ref, Gain gain)
{
    for (int channel = 0; channel < out.getNumChannels(); ++channel)
        for (int k = 0; k < out.getNumSamples(); ++k)
            ASSERT_FLOAT_EQ (out.getSample (channel, k), ref.getSample (channel, k) * gain (k)) << channel << " " << k;
}

bool plays (const NeuralDriveEngine& engine, int index)
{
    return engine.currentModels[0] == &engine.models[index]
        && engine.currentModels[1] == &engine.models[NeuralDriveEngine::numModels + index];
}
} // namespace

TEST (ModelSwitch, FromAToBRunsCrossfadeFadeOutSwapAndFadeIn)
{
    SwitchRig rig (512);

    // A twin that makes the same switch but plays the new model at full level after the swap.
    auto twin = std::make_unique<NeuralDriveEngine>();
    twin->prepare (48000.0, 512);
    for (int b = 0; b < 4; ++b)
    {
        Buffer x = toneBlock (2, 512, b);
        twin->process (x);
    }

    rig.request (1);
    twin->setModelIndex (1);
    EXPECT_TRUE (rig.engine->crossfadeActive.load());
    EXPECT_EQ (rig.engine->switchStage.load(), 8);
    EXPECT_EQ (rig.engine->modelIndex.load(), 1);

    const auto twinStep = [&] (int number) {
        Buffer x = toneBlock (2, 512, number);
        twin->process (x);
        return x;
    };

    // Block 1: from the snapshot (silence after prepare) to model A with B's gain already applied.
    {
        const auto [out, ref] = rig.step();
        twinStep (4);
        expectScaled (out, ref, [] (int k) { return (float) k * 0.001953125f; });
        EXPECT_EQ (out.getSample (0, 0), 0.0f);
        EXPECT_FALSE (rig.engine->crossfadeActive.load());
        EXPECT_TRUE (plays (*rig.engine, 0));
    }

    // Blocks 2 and 3: fade-out with the DC correction ramp; its target is minus the mean of the
    // first 32 samples of both channels.
    juce::SmoothedValue<float> dc;
    dc.reset (2400);
    dc.setCurrentAndTargetValue (0.0f);

    for (const int stage : { 8, 7 })
    {
        SCOPED_TRACE (stage);
        const auto [out, ref] = rig.step();
        twinStep (rig.blockNumber - 1);
        const float g = NeuralDriveEngine::stageGain (stage);

        if (stage == 8)
        {
            float sum = 0.0f;
            for (int channel = 0; channel < 2; ++channel)
                for (int k = 0; k < 32; ++k)
                    sum += ref.getSample (channel, k);

            EXPECT_FLOAT_EQ (rig.engine->dcOffsetSmoother.getTargetValue(), -sum / 64.0f);
            dc.setTargetValue (rig.engine->dcOffsetSmoother.getTargetValue());
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < 512; ++k)
            {
                const float gain = stage == 8 ? 1.0f + (float) k * (g - 1.0f) / 512.0f : g;
                ASSERT_FLOAT_EQ (out.getSample (channel, k), ref.getSample (channel, k) * gain + dc.getNextValue()) << channel << " " << k;
            }
    }

    // Block 4: silence; B is warmed up and installed.
    {
        const auto [out, ref] = rig.step();
        twinStep (rig.blockNumber - 1);
        EXPECT_TRUE (allZero (out));
        EXPECT_TRUE (plays (*rig.engine, 1));
        EXPECT_EQ (rig.engine->switchStage.load(), 5);
        EXPECT_EQ (rig.engine->dcOffsetSmoother.getCurrentValue(), 0.0f);
        twin->switchStage = 0;
    }

    // Blocks 5 to 9: fade-in on model B; block 10 at full level.
    const float g5 = NeuralDriveEngine::stageGain (5), g1 = NeuralDriveEngine::stageGain (1);
    const std::function<float (int)> fadeIn[] = {
        [&] (int k) { return (float) k * g5 / 512.0f; },
        [] (int) { return 0.25f; },
        [] (int) { return 0.5f; },
        [] (int) { return 0.75f; },
        [&] (int k) { return g1 + (float) k * (1.0f - g1) / 512.0f; },
        [] (int) { return 1.0f; },
    };

    for (const auto& gain : fadeIn)
    {
        const auto out = rig.step().first;
        const auto full = twinStep (rig.blockNumber - 1);
        expectScaled (out, full, gain);
    }

    EXPECT_EQ (rig.engine->switchStage.load(), 0);
    EXPECT_TRUE (plays (*rig.engine, 1));
}

TEST (ModelSwitch, CrossfadeBlendsTheSnapshotFromItsStartWithShortAndLongBlocks)
{
    // 128-sample blocks: the second switch crossfades from the snapshot the first one left, over
    // four blocks that each read its first 128 samples.
    {
        SwitchRig rig (128);
        rig.request (1, false);
        for (int b = 0; b < 4 + 8; ++b)
            rig.step();
        ASSERT_TRUE (plays (*rig.engine, 1));

        const Buffer snapshot = rig.engine->fadeBuffer;
        ASSERT_FALSE (allZero (snapshot));

        rig.request (2);

        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE (b);
            const auto [out, ref] = rig.step();

            for (int channel = 0; channel < 2; ++channel)
                for (int k = 0; k < 128; ++k)
                {
                    const float a = (float) (128 * b + k) * 0.001953125f;
                    const float expected = a * ref.getSample (channel, k) + (1.0f - a) * snapshot.getSample (channel, k);
                    ASSERT_EQ (out.getSample (channel, k), expected) << channel << " " << k;
                }
        }

        EXPECT_FALSE (rig.engine->crossfadeActive.load());
        EXPECT_EQ (rig.engine->switchStage.load(), 8);
    }

    // 1024-sample blocks: one crossfade block whose second half passes unchanged.
    {
        SwitchRig rig (1024);
        rig.request (2);
        const auto [out, ref] = rig.step();

        expectScaled (out, ref, [] (int k) { return k < 512 ? (float) k * 0.001953125f : 1.0f; });
        EXPECT_FALSE (rig.engine->crossfadeActive.load());
        EXPECT_EQ (rig.engine->switchStage.load(), 8);
    }
}

TEST (ModelSwitch, DcTargetIsMinusTheMeanOfTheFirstThirtyTwoSamples)
{
    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (48000.0, 64);

    struct Case
    {
        float left, right, expected;
    };

    for (const auto& c : { Case { 0.25f, 0.25f, -0.25f }, Case { 0.5f, -0.1f, -0.2f } })
    {
        engine->dcOffsetSmoother.setCurrentAndTargetValue (0.0f);
        engine->crossfadeActive = false;
        engine->switchStage = 8;

        Buffer constant (2, 64);
        for (int k = 0; k < 64; ++k)
        {
            // Only the first 32 samples of each channel count.
            constant.setSample (0, k, k < 32 ? c.left : 9.0f);
            constant.setSample (1, k, k < 32 ? c.right : -9.0f);
        }

        engine->runStageMachine (constant);
        EXPECT_NEAR (engine->dcOffsetSmoother.getTargetValue(), c.expected, 1.0e-6f);
        EXPECT_EQ (engine->switchStage.load(), 7);
    }
}

TEST (ModelSwitch, RequestsClampTheIndexAndARepeatDoesNothing)
{
    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (48000.0, 512);

    engine->setModelIndex (0);
    engine->setModelIndex (-5);
    EXPECT_FALSE (engine->crossfadeActive.load());
    EXPECT_EQ (engine->switchStage.load(), 3);

    engine->setModelIndex (7);
    EXPECT_EQ (engine->modelIndex.load(), 2);
    EXPECT_EQ (engine->nextModels[0], &engine->models[2]);
    EXPECT_EQ (engine->nextModels[1], &engine->models[5]);
    EXPECT_TRUE (engine->crossfadeActive.load());
    EXPECT_EQ (engine->switchStage.load(), 8);
}

TEST (ModelSwitch, ARequestDuringASwitchRestartsIt)
{
    SwitchRig rig (512);
    rig.request (1);
    rig.step(); // crossfade
    rig.step(); // stage 8
    ASSERT_EQ (rig.engine->switchStage.load(), 7);

    // Back to A before B was installed: the whole sequence starts again and installs A.
    rig.engine->setModelIndex (0);
    EXPECT_TRUE (rig.engine->crossfadeActive.load());
    EXPECT_EQ (rig.engine->crossfadePosition.load(), 0);
    EXPECT_EQ (rig.engine->switchStage.load(), 8);

    rig.step(); // crossfade
    EXPECT_FALSE (rig.engine->crossfadeActive.load());
    rig.step(); // stage 8
    rig.step(); // stage 7

    // Model A has heard the same signal in the engine and in the reference until now.
    const auto sameAState = [&] {
        return std::memcmp (rig.engine->models[0].network1.c, rig.reference->models[0].network1.c, sizeof (float) * 40) == 0;
    };
    EXPECT_TRUE (sameAState());

    const auto swapBlock = rig.step().first;
    EXPECT_TRUE (allZero (swapBlock));
    EXPECT_TRUE (plays (*rig.engine, 0));
    EXPECT_FALSE (sameAState()) << "A is warmed up although it was playing";

    for (int b = 0; b < 5; ++b)
        rig.step();

    EXPECT_EQ (rig.engine->switchStage.load(), 0);
    EXPECT_TRUE (plays (*rig.engine, 0));
}

TEST (ModelSwitch, ASwitchRequestedBeforePrepareCompletesAroundThePreRoll)
{
    // 5000 samples of pre-roll take ceil (5000 / block size) runs: a crossfade run, then one stage
    // per run; with 1667 or more the pre-roll ends before the swap (stage 6).
    struct Case
    {
        int blockSize;
        int stageAfterPrepare;
    };

    for (const auto& c : { Case { 1667, 6 }, Case { 4096, 7 }, Case { 1666, 3 }, Case { 512, 3 } })
    {
        SCOPED_TRACE (c.blockSize);
        auto engine = std::make_unique<NeuralDriveEngine>();
        engine->setModelIndex (1);
        engine->prepare (48000.0, c.blockSize);

        const bool swapped = c.stageAfterPrepare < 6;
        EXPECT_FALSE (engine->crossfadeActive.load());
        EXPECT_EQ (plays (*engine, 1), swapped);
        EXPECT_EQ (engine->switchStage.load(), c.stageAfterPrepare);

        // Either way B plays once the remaining stages have run.
        for (int b = 0; b < c.stageAfterPrepare; ++b)
        {
            Buffer x = toneBlock (2, c.blockSize, b);
            engine->process (x);

            if (! swapped && c.stageAfterPrepare - b == 6)
            {
                EXPECT_TRUE (allZero (x));
            }
        }

        EXPECT_TRUE (plays (*engine, 1));
        EXPECT_EQ (engine->switchStage.load(), 0);
    }
}

TEST (ModelSwitch, NothingAllocatesWhileProcessingOrSwitching)
{
    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (44100.0, 256);

    std::vector<Buffer> blocks;
    for (int b = 0; b < 40; ++b)
        blocks.push_back (toneBlock (2, 256, b));

    AllocationCounter counter;

    for (int b = 0; b < 10; ++b)
        engine->process (blocks[(size_t) b]);

    EXPECT_EQ (counter.count(), 0u) << "steady state";

    engine->setModelIndex (2);

    for (int b = 10; b < 40; ++b)
        engine->process (blocks[(size_t) b]);

    EXPECT_TRUE (plays (*engine, 2));
    EXPECT_EQ (counter.count(), 0u) << "through a switch";
}

TEST (ModelSwitch, RequestsFromAnotherThreadEndOnTheLastOne)
{
    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (48000.0, 64);

    std::atomic<bool> done { false };
    std::atomic<int> lastRequested { 0 };

    std::thread requester ([&] {
        std::mt19937 random (9);
        for (int i = 0; i < 20000; ++i)
        {
            const int index = (int) (random() % 3);
            engine->setModelIndex (index);
            lastRequested = index;

            if (i % 64 == 0)
                std::this_thread::yield();
        }
        done = true;
    });

    int blockNumber = 0;
    bool finite = true;

    while (! done.load())
    {
        Buffer x = toneBlock (2, 64, blockNumber++ % 50);
        engine->process (x);
        finite = finite && allFinite (x);
    }

    requester.join();

    // Long enough for a crossfade and all stages at this block size.
    for (int b = 0; b < 8 + 8 + 2; ++b)
    {
        Buffer x = toneBlock (2, 64, b);
        engine->process (x);
    }

    EXPECT_TRUE (finite);
    EXPECT_EQ (engine->modelIndex.load(), lastRequested.load());
    EXPECT_TRUE (plays (*engine, lastRequested.load()));
    EXPECT_EQ (engine->switchStage.load(), 0);
    EXPECT_FALSE (engine->crossfadeActive.load());
}
