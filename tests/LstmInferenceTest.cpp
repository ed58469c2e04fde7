#include "engine/LstmActivations.h"
#include "engine/LstmModel.h"
#include "engine/NeuralDriveEngine.h"
#include "tests/ModelTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace
{
std::unique_ptr<LstmModel> loadModel (const juce::MemoryBlock& text)
{
    auto model = std::make_unique<LstmModel>();
    model->loadFromJson (text);
    return model;
}

// The shipped models, as the engine loaded them.
std::unique_ptr<LstmModel> shippedModel (int index)
{
    const auto engine = std::make_unique<NeuralDriveEngine>();
    auto model = std::make_unique<LstmModel> (engine->models[index]);
    model->resetState();
    return model;
}

std::vector<float> testSignal (int numSamples, float amplitude, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    std::vector<float> x ((size_t) numSamples);

    for (int k = 0; k < numSamples; ++k)
        x[(size_t) k] = amplitude * (std::sin (0.013f * (float) k) + noise (random));

    return x;
}

template <int N>
bool sameState (const LstmNetwork<N>& a, const LstmNetwork<N>& b)
{
    return std::memcmp (a.h, b.h, sizeof (a.h)) == 0 && std::memcmp (a.c, b.c, sizeof (a.c)) == 0;
}

template <int N>
bool stateIsFinite (const LstmNetwork<N>& network)
{
    for (int k = 0; k < LstmNetwork<N>::hiddenSize; ++k)
        if (! std::isfinite (network.h[k]) || ! std::isfinite (network.c[k]))
            return false;
    return true;
}

// A two-input network whose output depends strongly on the conditioning value.
juce::MemoryBlock conditionedText()
{
    return ModelTexts::toText (ModelTexts::makeDocument (2, [] (const std::string& key, int row, int column) {
        if (key == "rec.weight_ih_l0")
            return column == 1 ? 1.5f : 0.3f;
        if (key == "rec.weight_hh_l0")
            return 0.02f * (float) ((row + column) % 7 - 3);
        if (key == "lin.weight")
            return 0.05f * (float) (column % 5 + 1);
        return 0.0f;
    }));
}
} // namespace

TEST (LstmActivations, StayCloseToTheExactFunctions)
{
    double worstSigmoid = 0.0, worstTanh = 0.0;

    for (int i = -20 * 1024; i <= 20 * 1024; ++i)
    {
        const float a = (float) i / 1024.0f;
        const float s = LstmActivations::sigmoid (a);
        const float t = LstmActivations::tanh (a);

        worstSigmoid = std::max (worstSigmoid, std::abs ((double) s - 1.0 / (1.0 + std::exp (-(double) a))));
        worstTanh = std::max (worstTanh, std::abs ((double) t - std::tanh ((double) a)));

        ASSERT_EQ (LstmActivations::tanh (-a), -t) << a;
        ASSERT_NEAR (LstmActivations::sigmoid (-a) + s, 1.0f, 6.0e-8f) << a;
    }

    EXPECT_LE (worstSigmoid, 7.0e-6);
    EXPECT_LE (worstTanh, 1.4e-5);

    EXPECT_EQ (LstmActivations::sigmoid (0.0f), 0.5f);
    EXPECT_EQ (LstmActivations::tanh (0.0f), 0.0f);
    EXPECT_NEAR (LstmActivations::sigmoid (1.0f), 0.731063f, 1.0e-6f);
    EXPECT_NEAR (LstmActivations::tanh (1.0f), 0.761593f, 1.0e-6f);
    EXPECT_NEAR (LstmActivations::sigmoid (20.0f), 1.0f, 6.0e-8f);
    EXPECT_NEAR (LstmActivations::tanh (-20.0f), -1.0f, 6.0e-8f);
}

TEST (LstmActivations, StayFiniteForAnyArgument)
{
    // Where s * s would overflow the approximations would give NaN, and the recurrent state would
    // keep it forever; the arguments are held inside the range where they are finite.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (const float a : { 1800.0f, 1860.0f, 3600.0f, 3740.0f, 1.0e30f, std::numeric_limits<float>::max(), inf })
    {
        SCOPED_TRACE (a);
        EXPECT_NEAR (LstmActivations::sigmoid (a), 1.0f, 1.0e-6f);
        EXPECT_NEAR (LstmActivations::sigmoid (-a), 0.0f, 1.0e-6f);
        EXPECT_NEAR (LstmActivations::tanh (a), 1.0f, 1.0e-6f);
        EXPECT_NEAR (LstmActivations::tanh (-a), -1.0f, 1.0e-6f);
    }

    EXPECT_TRUE (std::isfinite (LstmActivations::sigmoid (nan)));
    EXPECT_TRUE (std::isfinite (LstmActivations::tanh (nan)));
}

TEST (LstmInference, ZeroWeightNetworkLeavesTheBlockUnchanged)
{
    for (const bool conditioned : { false, true })
    {
        auto model = std::make_unique<LstmModel>();
        model->inputSize = conditioned ? 2 : 1;
        const auto input = testSignal (300, 0.8f, 1);
        auto block = input;

        model->runBlock (block.data(), (int) block.size(), conditioned, 0.7f);
        EXPECT_EQ (block, input);
        EXPECT_EQ (model->network1.h[0], 0.0f);
        EXPECT_EQ (model->network2.c[39], 0.0f);
    }
}

TEST (LstmInference, ResetThenRunGivesTheSameOutputEveryTime)
{
    auto model = shippedModel (0);
    const auto input = testSignal (512, 0.3f, 2);

    auto first = input;
    model->runBlock (first.data(), (int) first.size(), false, 0.0f);

    auto carriedOver = input;
    model->runBlock (carriedOver.data(), (int) carriedOver.size(), false, 0.0f);

    model->resetState();
    auto second = input;
    model->runBlock (second.data(), (int) second.size(), false, 0.0f);

    EXPECT_EQ (second, first);
    EXPECT_NE (carriedOver, first);
}

TEST (LstmInference, ConditioningRampsToTheTargetOverTheBlock)
{
    auto model = loadModel (conditionedText());
    ASSERT_EQ (model->inputSize, 2);

    // A block of no samples only records the target.
    model->runBlock (nullptr, 0, true, 0.2f);
    EXPECT_EQ (model->lastConditioning, 0.2f);

    auto twin = std::make_unique<LstmModel> (*model);
    float block[] = { 0.1f, -0.2f, 0.3f, 0.05f };
    const float input[] = { 0.1f, -0.2f, 0.3f, 0.05f };
    model->runBlock (block, 4, true, 0.6f);

    EXPECT_TRUE (model->conditioningRamping);
    EXPECT_EQ (model->lastConditioning, 0.6f);

    const float expectedConditioning[] = { 0.3f, 0.4f, 0.5f, 0.6f };

    for (int k = 0; k < 4; ++k)
    {
        const float inputs[2] = { input[k], expectedConditioning[k] };
        EXPECT_NEAR (block[k], twin->network2.forward (inputs) + input[k], 1.0e-6f) << k;
    }

    // Held at the target once it is reached.
    float held[] = { 0.2f, 0.2f };
    model->runBlock (held, 2, true, 0.6f);
    EXPECT_FALSE (model->conditioningRamping);

    for (int k = 0; k < 2; ++k)
    {
        const float inputs[2] = { 0.2f, 0.6f };
        EXPECT_EQ (held[k], twin->network2.forward (inputs) + 0.2f);
    }
}

TEST (LstmInference, BothVectorPathsGiveIdenticalBits)
{
    if (! hasAvx())
        GTEST_SKIP() << "this processor has no AVX";

    // The shipped model on audio, then on levels far beyond it.
    for (const float amplitude : { 0.3f, 1.0f, 40.0f })
    {
        SCOPED_TRACE (amplitude);
        auto sse = shippedModel (2);
        auto avx = std::make_unique<LstmModel> (*sse);

        for (const float x : testSignal (4000, amplitude, 3))
        {
            const float ySse = sse->network1.forwardSse (&x);
            const float yAvx = avx->network1.forwardAvx (&x);
            ASSERT_EQ (std::memcmp (&ySse, &yAvx, sizeof (float)), 0);
            ASSERT_TRUE (sameState (sse->network1, avx->network1));
        }
    }

    // A two-input network with random weights large enough to saturate its gates.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> weight (-0.6f, 0.6f);
    auto sse = loadModel (ModelTexts::toText (ModelTexts::makeDocument (2, [&] (const std::string&, int, int) { return weight (random); })));
    auto avx = std::make_unique<LstmModel> (*sse);
    const auto signal = testSignal (4000, 2.0f, 4);

    for (size_t k = 0; k < signal.size(); ++k)
    {
        const float inputs[2] = { signal[k], 0.001f * (float) k };
        const float ySse = sse->network2.forwardSse (inputs);
        const float yAvx = avx->network2.forwardAvx (inputs);
        ASSERT_EQ (std::memcmp (&ySse, &yAvx, sizeof (float)), 0) << k;
        ASSERT_TRUE (sameState (sse->network2, avx->network2)) << k;
    }
}

TEST (LstmInference, ReproducesTheTrainingFrameworksOutput)
{
    // The fixtures hold the training framework's float32 output, lin (rec (x)) + x from a zero
    // state, computed with the exact sigmoid and tanh. The step here uses approximations accurate
    // to 7e-6 (sigmoid) and 1.4e-5 (tanh): every hidden value passes through three of them, the
    // dense layer sums forty hidden values weighted by the trained weights, and the recurrence
    // carries the differences on while it contracts them. At the fixtures' levels (input peaks of
    // 0.5) that puts the per-sample difference in the order of 1e-5 to 1e-4 (measured: 1.6e-5 for
    // A, under 1e-6 for B and C). The bounds leave room for retrained weights and still catch any
    // real fault: a wrong gate order, transposition, bias sum or skip connection gives errors of
    // 1e-2 and more.
    const juce::File fixtures (ZELVARON_TEST_FIXTURES_DIR);
    const char* names[] = { "A", "B", "C" };

    for (int index = 0; index < 3; ++index)
    {
        SCOPED_TRACE (names[index]);
        const auto file = fixtures.getChildFile (juce::String (names[index]) + "_golden.json");
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

        const auto fixture = nlohmann::json::parse (file.loadFileAsString().toStdString());
        ASSERT_EQ (fixture.at ("model").get<std::string>(), names[index]);
        auto samples = fixture.at ("input").get<std::vector<float>>();
        const auto expected = fixture.at ("output").get<std::vector<float>>();
        ASSERT_EQ (samples.size(), expected.size());

        auto model = shippedModel (index);
        model->runBlock (samples.data(), (int) samples.size(), false, 0.0f);

        double worst = 0.0, errorEnergy = 0.0, signalEnergy = 0.0;

        for (size_t k = 0; k < samples.size(); ++k)
        {
            const double error = (double) samples[k] - (double) expected[k];
            worst = std::max (worst, std::abs (error));
            errorEnergy += error * error;
            signalEnergy += (double) expected[k] * (double) expected[k];
        }

        EXPECT_LE (worst, 5.0e-4);
        EXPECT_LE (std::sqrt (errorEnergy / signalEnergy), 2.0e-4);
    }
}

TEST (LstmInference, NonFiniteSamplesNeverReachTheState)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    auto model = shippedModel (1);
    auto twin = std::make_unique<LstmModel> (*model);

    std::vector<float> bad { 0.1f, nan, 0.2f, inf, -inf, 0.3f };
    std::vector<float> zeroed { 0.1f, 0.0f, 0.2f, 0.0f, 0.0f, 0.3f };
    model->runBlock (bad.data(), (int) bad.size(), false, 0.0f);
    twin->runBlock (zeroed.data(), (int) zeroed.size(), false, 0.0f);

    // A bad sample reaches the network as silence.
    EXPECT_EQ (bad, zeroed);
    EXPECT_TRUE (sameState (model->network1, twin->network1));

    // Finite but absurd levels saturate the gates without overflowing them.
    std::vector<float> huge { 1.0e30f, -3.0e38f, 1.0e20f };
    model->runBlock (huge.data(), (int) huge.size(), false, 0.0f);
    EXPECT_TRUE (stateIsFinite (model->network1));

    auto after = testSignal (64, 0.3f, 6);
    model->runBlock (after.data(), (int) after.size(), false, 0.0f);

    for (const float y : after)
        ASSERT_TRUE (std::isfinite (y));
}
