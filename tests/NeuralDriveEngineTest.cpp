/*
 * Checks the drive engine by preparing it, feeding it tone blocks and comparing both the output
 * and the members it leaves behind. Expected samples mostly come from a second engine prepared the
 * same way and driven along another path: without the fade, with one channel, or with the same
 * samples cut into shorter blocks. The comparisons work because two engines with equal settings
 * and input give equal output. Order matters throughout: prepare resets the models and arms a fade
 * of three blocks, so tests of steady behaviour first run at least three blocks.
 */
#include "engine/NeuralDriveEngine.h"
#include "tests/AllocationCounter.h"
#include "tests/TestHelpers.h"
#include "tests/ModelTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace
{
using Buffer = juce::AudioBuffer<float>;

std::unique_ptr<NeuralDriveEngine> preparedEngine (double sampleRate, int blockSize)
{
    auto engine = std::make_unique<NeuralDriveEngine>();
    engine->prepare (sampleRate, blockSize);
    return engine;
}

// The buffer is taken by value because process works in place; the caller's input stays intact and
// can be fed to a second engine.
Buffer processed (NeuralDriveEngine& engine, Buffer buffer)
{
    engine.process (buffer);
    return buffer;
}

// Runs the counting model over silence for exactly `numSamples` samples.
std::unique_ptr<LstmModel> counterAfter (int numSamples)
{
    // Loading the model and running it once from its fresh state gives the reference cell values
    // for a known number of samples.
    auto model = std::make_unique<LstmModel>();
    model->loadFromJson (ModelTexts::sampleCounterText());
    std::vector<float> silence ((size_t) numSamples, 0.0f);
    model->runBlock (silence.data(), numSamples, false, 0.0f);
    return model;
}
} // namespace

TEST (NeuralDriveEngine, FadesInOverTheFirstThreeBlocksAfterPrepare)
{
    auto engine = preparedEngine (48000.0, 512);
    auto reference = preparedEngine (48000.0, 512);
    // Stage 0 means no fade is under way, so this engine delivers the plain model output that the
    // faded output is measured against.
    reference->switchStage = 0;

    EXPECT_EQ (engine->switchStage.load(), 3);
    EXPECT_EQ (engine->modelIndex.load(), 0);
    EXPECT_EQ (engine->currentModels[0], &engine->models[0]);
    EXPECT_EQ (engine->currentModels[1], &engine->models[3]);

    const float g1 = NeuralDriveEngine::stageGain (1);
    EXPECT_EQ (g1, 0.93301266f);

    for (int b = 0; b < 4; ++b)
    {
        SCOPED_TRACE (b);
        const auto input = toneBlock (2, 512, b);
        const auto out = processed (*engine, input);
        const auto ref = processed (*reference, input);

        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < 512; ++k)
            {
                const float r = ref.getSample (channel, k);
                // One gain per block: stage 3 gives 0.5 and stage 2 gives 0.75, both constant over
                // the block. Stage 1 ramps linearly up to 1, so sample 0 has 0.933 and sample 256
                // about 0.967. By the fourth block the fade is over.
                const float gains[] = { 0.5f, 0.75f, g1 + (float) k * (1.0f - g1) / 512.0f, 1.0f };
                ASSERT_FLOAT_EQ (out.getSample (channel, k), r * gains[b]) << channel << " " << k;
            }
    }

    EXPECT_EQ (engine->switchStage.load(), 0);
}

TEST (NeuralDriveEngine, StageGainsFollowTheRaisedCosine)
{
    // The values follow 0.5 * (1 + cos (pi * stage / 6)): stage 2 gives 0.5 * (1 + 0.5) = 0.75 and
    // stage 4 gives 0.5 * (1 - 0.5) = 0.25. They are compared exactly, so stages 8 and 4 differ in
    // their last digits.
    const std::pair<int, float> expected[] = { { 8, 0.24999997f }, { 7, 0.06698731f }, { 5, 0.0669873f }, { 4, 0.25f },
                                               { 3, 0.5f }, { 2, 0.75f }, { 1, 0.93301266f } };

    for (const auto& [stage, gain] : expected)
        EXPECT_EQ (NeuralDriveEngine::stageGain (stage), gain) << stage;
}

TEST (NeuralDriveEngine, SetDriveClampsAndRampsOverTwentyMilliseconds)
{
    auto engine = preparedEngine (48000.0, 256);

    const std::pair<float, float> cases[] = { { 1.5f, 1.0f }, { 1.0f, 1.0f }, { 20.0f, 1.0f }, { -0.2f, 0.0f }, { 0.3f, 0.3f } };

    for (const auto& [value, clamped] : cases)
    {
        engine->setDrive (value);
        EXPECT_EQ (engine->drive, clamped) << value;
        EXPECT_EQ (engine->driveSmoother.getTargetValue(), clamped) << value;
    }

    engine->setDrive (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isnan (engine->drive));

    // A fresh ramp to 0.5 takes floor (0.02 * 48000) = 960 samples; a target that differs only by
    // rounding does not restart it.
    auto fresh = preparedEngine (48000.0, 256);
    // After 959 of 960 samples one step is left. Had the second call restarted the ramp, a further
    // 960 samples would be due and the single skip below would not finish it.
    fresh->setDrive (0.5f);
    fresh->driveSmoother.skip (959);
    fresh->setDrive (0.5f * (1.0f + std::numeric_limits<float>::epsilon()));
    EXPECT_TRUE (fresh->driveSmoother.isSmoothing());
    fresh->driveSmoother.skip (1);
    EXPECT_FALSE (fresh->driveSmoother.isSmoothing());
    EXPECT_EQ (fresh->driveSmoother.getCurrentValue(), 0.5f);

    // Drive 0 feeds the models silence: the models' response to it is all that comes out.
    auto silent = preparedEngine (48000.0, 256);
    auto silentReference = preparedEngine (48000.0, 256);
    silent->setDrive (-0.2f);
    silentReference->setDrive (0.0f);
    // Ends the ramp at once. One still under way could last 960 samples, longer than the
    // 256-sample block compared here.
    silent->driveSmoother.setCurrentAndTargetValue (0.0f);
    silentReference->driveSmoother.setCurrentAndTargetValue (0.0f);
    EXPECT_TRUE (equalSamples (processed (*silent, toneBlock (2, 256, 0)), processed (*silentReference, Buffer (2, 256))));
}

TEST (NeuralDriveEngine, MonoBlocksUseOnlyTheChannelZeroModel)
{
    auto mono = preparedEngine (48000.0, 512);
    auto stereo = preparedEngine (48000.0, 512);
    // A copy of the second channel's model taken after the pre-roll but before any block, as the
    // baseline for the state checks at the end.
    const auto untouched = std::make_unique<LstmModel> (mono->models[3]);

    for (int b = 0; b < 5; ++b)
    {
        const auto input = toneBlock (2, 512, b);
        Buffer monoInput (1, 512);
        monoInput.copyFrom (0, 0, input, 0, 0, 512);

        const auto monoOut = processed (*mono, monoInput);
        const auto stereoOut = processed (*stereo, input);

        for (int k = 0; k < 512; ++k)
            ASSERT_EQ (monoOut.getSample (0, k), stereoOut.getSample (0, k)) << b << " " << k;
    }

    // The recurrent state changes whenever a model runs, so bytes equal to the baseline show that
    // mono blocks never advanced the second channel's model.
    EXPECT_EQ (std::memcmp (mono->models[3].network1.h, untouched->network1.h, sizeof (untouched->network1.h)), 0);
    EXPECT_EQ (std::memcmp (mono->models[3].network1.c, untouched->network1.c, sizeof (untouched->network1.c)), 0);
    EXPECT_NE (std::memcmp (mono->models[0].network1.h, untouched->network1.h, sizeof (untouched->network1.h)), 0);
}

TEST (NeuralDriveEngine, PreRollRunsAboutFiveThousandSamplesOfSilence)
{
    // The counting model's cell state tells how many samples the pre-roll fed it.
    struct Case
    {
        int blockSize;
        int samplesRun;
    };

    // Whole blocks are run until at least 5000 samples are reached: 512 needs ten blocks, 5120
    // samples, and 4096 needs two, 8192 samples. A block size of zero or less runs none.
    for (const auto& c : { Case { 1, 5000 }, Case { 4096, 8192 }, Case { 512, 5120 }, Case { 0, 0 }, Case { -3, 0 } })
    {
        SCOPED_TRACE (c.blockSize);
        auto engine = std::make_unique<NeuralDriveEngine>();
        engine->models[0].loadFromJson (ModelTexts::sampleCounterText());
        engine->models[3].loadFromJson (ModelTexts::sampleCounterText());
        engine->models[0].network1.c[0] = 123.0f; // cleared by prepare

        engine->prepare (44100.0, c.blockSize);

        const auto expected = counterAfter (c.samplesRun);
        EXPECT_EQ (engine->models[0].network1.c[0], expected->network1.c[0]);
        EXPECT_EQ (engine->models[3].network1.c[5], expected->network1.c[5]);
        EXPECT_EQ (engine->switchStage.load(), 3);
    }

    // After a prepare without a usable block size, blocks of any size still process.
    auto engine = preparedEngine (48000.0, 0);
    auto out = processed (*engine, toneBlock (2, 300, 0));
    EXPECT_TRUE (allFinite (out));
    EXPECT_FALSE (allZero (out));
}

TEST (NeuralDriveEngine, RecoversFromNonFiniteInputWithinOneBlock)
{
    auto engine = preparedEngine (48000.0, 256);

    // Four blocks take the engine past its three fade stages, so the bad samples meet it in its
    // steady state.
    for (int b = 0; b < 4; ++b)
        processed (*engine, toneBlock (2, 256, b));

    // Both channels get bad samples, one near the start of the block and one near its end. The
    // output of this block itself is not checked, only the blocks that follow.
    auto poisoned = toneBlock (2, 256, 4);
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (0, 11, std::numeric_limits<float>::infinity());
    poisoned.setSample (1, 200, -std::numeric_limits<float>::infinity());
    processed (*engine, poisoned);

    for (int b = 5; b < 10; ++b)
        ASSERT_TRUE (allFinite (processed (*engine, toneBlock (2, 256, b)))) << b;

    // Models 0 and 3 serve the two channels. Their state feeds back into every later sample, so a
    // NaN left in it would never fade away.
    for (int m : { 0, 3 })
        for (int k = 0; k < 40; ++k)
            ASSERT_TRUE (std::isfinite (engine->models[m].network1.h[k]) && std::isfinite (engine->models[m].network1.c[k]));
}

TEST (NeuralDriveEngine, BlocksLongerThanPreparedNeedNoMemoryAndMatchShortOnes)
{
    auto whole = preparedEngine (48000.0, 256);
    auto pieces = preparedEngine (48000.0, 256);

    // The fade advances once per block, not per sample. One long block and four short ones would
    // get different gains if it were still running.
    for (int b = 0; b < 3; ++b)
    {
        processed (*whole, toneBlock (2, 256, b));
        processed (*pieces, toneBlock (2, 256, b));
    }

    // Both engines start the ramp at the same sample. Its 960 samples end inside the last piece,
    // at sample 210, so the ramp has to carry on correctly across each block boundary.
    whole->setDrive (0.7f);
    pieces->setDrive (0.7f);

    const auto input = toneBlock (2, 1000, 3);
    auto single = input;

    {
        // The inner scope keeps the counter around process alone, so buffers built by the test
        // itself are not counted.
        AllocationCounter counter;
        whole->process (single);
        EXPECT_EQ (counter.count(), 0u);
    }

    // The same samples in four blocks of 250 once the fade-in is over.
    for (int piece = 0; piece < 4; ++piece)
    {
        Buffer part (2, 250);
        for (int channel = 0; channel < 2; ++channel)
            part.copyFrom (channel, 0, input, channel, piece * 250, 250);

        pieces->process (part);

        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < 250; ++k)
                ASSERT_EQ (part.getSample (channel, k), single.getSample (channel, piece * 250 + k));
    }
}

TEST (NeuralDriveEngine, ProcessesNothingBeforePrepare)
{
    // With no prepare call the samples have to come back exactly as they went in.
    NeuralDriveEngine engine;
    const auto input = toneBlock (2, 128, 0);
    EXPECT_TRUE (equalSamples (processed (engine, input), input));
}
