// The stereo step advances both channels' instances of one model in one pass over the weights;
// each channel must come out exactly as its own single-channel step would leave it.

#include "engine/LstmModel.h"
#include "engine/NeuralDriveEngine.h"
#include "tests/ModelTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Independent noise with slow swells, so that the gates see small and saturating levels.
std::vector<float> randomSignal (int numSamples, float level, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x ((size_t) numSamples);

    for (int k = 0; k < numSamples; ++k)
        x[(size_t) k] = level * (0.5f + 0.5f * std::sin (0.0007f * (float) k)) * noise (random);

    return x;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

template <int N>
bool sameState (const LstmNetwork<N>& a, const LstmNetwork<N>& b)
{
    return std::memcmp (a.h, b.h, sizeof (a.h)) == 0 && std::memcmp (a.c, b.c, sizeof (a.c)) == 0;
}

// The two channels' instances of a model, as the engine holds them.
struct ModelPair
{
    std::unique_ptr<LstmModel> left, right;
};

ModelPair shippedPair (int index)
{
    const auto engine = std::make_unique<NeuralDriveEngine>();
    return { std::make_unique<LstmModel> (engine->models[index]),
             std::make_unique<LstmModel> (engine->models[NeuralDriveEngine::numModels + index]) };
}

ModelPair randomTwoInputPair()
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> weight (-0.6f, 0.6f);
    const auto text = ModelTexts::toText (ModelTexts::makeDocument (2, [&] (const std::string&, int, int) { return weight (random); }));

    ModelPair pair { std::make_unique<LstmModel>(), std::make_unique<LstmModel>() };
    pair.left->loadFromJson (text);
    pair.right->loadFromJson (text);
    return pair;
}

enum class Path
{
    sse,
    avx
};

template <int N>
float single (LstmNetwork<N>& network, const float* inputs, Path path)
{
    return path == Path::avx ? network.forwardAvx (inputs) : network.forwardSse (inputs);
}

template <int N>
void pair (LstmNetwork<N>& first, LstmNetwork<N>& second, const float* in0, const float* in1, float* out, Path path)
{
    if (path == Path::avx)
        LstmNetwork<N>::forwardPairAvx (first, second, in0, in1, out);
    else
        LstmNetwork<N>::forwardPairSse (first, second, in0, in1, out);
}

std::vector<Path> availablePaths()
{
    if (hasAvx())
        return { Path::sse, Path::avx };

    return { Path::sse };
}

/** Steps a pair and two single networks over `length` samples and compares every output and
    both states after every step. `inputsAt` fills the inputs of one channel for one sample.
*/
template <int N, typename InputsAt>
void expectPairMatchesSingles (LstmNetwork<N>& left, LstmNetwork<N>& right, int length, Path path, InputsAt inputsAt)
{
    auto singleLeft = std::make_unique<LstmNetwork<N>> (left);
    auto singleRight = std::make_unique<LstmNetwork<N>> (right);

    for (int k = 0; k < length; ++k)
    {
        constexpr auto numInputs = static_cast<size_t> (N);
        float in0[numInputs], in1[numInputs], out[2];
        inputsAt (0, k, in0);
        inputsAt (1, k, in1);

        pair (left, right, in0, in1, out, path);
        const float y0 = single (*singleLeft, in0, path);
        const float y1 = single (*singleRight, in1, path);

        ASSERT_TRUE (sameBits (out[0], y0)) << "sample " << k;
        ASSERT_TRUE (sameBits (out[1], y1)) << "sample " << k;
        ASSERT_TRUE (sameState (left, *singleLeft)) << "sample " << k;
        ASSERT_TRUE (sameState (right, *singleRight)) << "sample " << k;
    }
}
} // namespace

TEST (LstmStereoStep, EqualsTwoSingleStepsOnBothPaths)
{
    constexpr int length = 48000;

    for (const auto path : availablePaths())
    {
        SCOPED_TRACE (path == Path::avx ? "avx" : "sse");

        // Each shipped model, with the channels on different signals and the right channel
        // starting from another state; then at levels far beyond audio.
        for (int index = 0; index < NeuralDriveEngine::numModels; ++index)
        {
            for (const float level : { 0.5f, 30.0f })
            {
                SCOPED_TRACE (testing::Message() << "model " << index << ", level " << level);
                auto models = shippedPair (index);
                models.left->resetState();
                models.right->network1.h[3] = 0.25f;
                models.right->network1.c[17] = -0.5f;

                const std::vector<float> signals[2] = { randomSignal (length, level, 21u + (unsigned) index),
                                                        randomSignal (length, level, 31u + (unsigned) index) };

                expectPairMatchesSingles (models.left->network1, models.right->network1, length, path,
                                          [&] (int channel, int k, float* inputs) { inputs[0] = signals[(size_t) channel][(size_t) k]; });
            }
        }

        // A two-input network with random weights large enough to saturate its gates, each
        // channel with its own conditioning value.
        auto models = randomTwoInputPair();
        const std::vector<float> signals[2] = { randomSignal (length, 2.0f, 41u), randomSignal (length, 2.0f, 42u) };

        expectPairMatchesSingles (models.left->network2, models.right->network2, length, path,
                                  [&] (int channel, int k, float* inputs)
                                  {
                                      inputs[0] = signals[(size_t) channel][(size_t) k];
                                      inputs[1] = 0.001f * (float) (k % 1000) - 0.3f * (float) channel;
                                  });
    }
}

TEST (LstmStereoStep, BothPathsOfThePairGiveIdenticalBits)
{
    if (! hasAvx())
        GTEST_SKIP() << "this processor has no AVX";

    auto sse = shippedPair (0);
    auto avx = shippedPair (0);
    const auto left = randomSignal (8000, 1.0f, 51);
    const auto right = randomSignal (8000, 1.0f, 52);

    for (size_t k = 0; k < left.size(); ++k)
    {
        float ySse[2], yAvx[2];
        LstmNetwork<1>::forwardPairSse (sse.left->network1, sse.right->network1, &left[k], &right[k], ySse);
        LstmNetwork<1>::forwardPairAvx (avx.left->network1, avx.right->network1, &left[k], &right[k], yAvx);
        ASSERT_TRUE (sameBits (ySse[0], yAvx[0]) && sameBits (ySse[1], yAvx[1])) << k;
        ASSERT_TRUE (sameState (sse.right->network1, avx.right->network1)) << k;
    }
}

TEST (LstmStereoStep, BlockPairEqualsTwoBlocks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        bool twoInputs;
        bool conditioned;
    };

    // The one-input model also runs conditioned (the engine's flag may still be the outgoing
    // model's during a warm-up), which selects its all-zero second network.
    const Case cases[] = { { "one input", false, false }, { "one input, conditioned", false, true }, { "two inputs, conditioned", true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto models = c.twoInputs ? randomTwoInputPair() : shippedPair (1);

        // The channels' conditioning ramps start from different values.
        models.right->lastConditioning = 0.9f;
        auto singleLeft = std::make_unique<LstmModel> (*models.left);
        auto singleRight = std::make_unique<LstmModel> (*models.right);

        const float targets[] = { 0.4f, 0.4f, 0.75f, 0.0f };
        const int lengths[] = { 512, 1, 300, 0 };

        for (int b = 0; b < 4; ++b)
        {
            auto left = randomSignal (lengths[b], 0.8f, 61u + (unsigned) b);
            auto right = randomSignal (lengths[b], 0.8f, 71u + (unsigned) b);

            if (lengths[b] > 10)
                left[5] = right[7] = nan;

            auto expectedLeft = left, expectedRight = right;
            singleLeft->runBlock (expectedLeft.data(), lengths[b], c.conditioned, targets[b]);
            singleRight->runBlock (expectedRight.data(), lengths[b], c.conditioned, targets[b]);
            LstmModel::runBlockPair (*models.left, *models.right, left.data(), right.data(), lengths[b], c.conditioned, targets[b]);

            // An empty block's data() may be null, which memcmp must not see.
            EXPECT_TRUE (left.empty() || std::memcmp (left.data(), expectedLeft.data(), left.size() * sizeof (float)) == 0) << b;
            EXPECT_TRUE (right.empty() || std::memcmp (right.data(), expectedRight.data(), right.size() * sizeof (float)) == 0) << b;
            EXPECT_TRUE (sameState (models.left->network2, singleLeft->network2) && sameState (models.right->network2, singleRight->network2));
            EXPECT_TRUE (sameState (models.left->network1, singleLeft->network1) && sameState (models.right->network1, singleRight->network1));
            EXPECT_EQ (models.right->conditioningRamping, singleRight->conditioningRamping);
            EXPECT_EQ (models.right->lastConditioning, singleRight->lastConditioning);
        }
    }
}

TEST (LstmStereoStep, ModelsKnowWhetherTheyShareWeights)
{
    auto models = shippedPair (2);
    EXPECT_TRUE (models.left->hasSameWeightsAs (*models.right));

    models.right->network1.U[1][2][3] = std::nextafter (models.right->network1.U[1][2][3], 1.0f);
    EXPECT_FALSE (models.left->hasSameWeightsAs (*models.right));

    auto other = shippedPair (0);
    EXPECT_FALSE (other.left->hasSameWeightsAs (*models.left));
}

TEST (LstmStereoStep, StereoEngineEqualsEachChannelThroughItsOwnEngine)
{
    // Without a switch under way the engine treats its two channels alike and apart, so a stereo
    // engine must give on each channel exactly what a mono engine gives on that channel alone.
    for (int index = 0; index < NeuralDriveEngine::numModels; ++index)
    {
        SCOPED_TRACE (index);
        auto stereo = std::make_unique<NeuralDriveEngine>();
        std::unique_ptr<NeuralDriveEngine> mono[2] = { std::make_unique<NeuralDriveEngine>(), std::make_unique<NeuralDriveEngine>() };

        for (auto* engine : { stereo.get(), mono[0].get(), mono[1].get() })
        {
            engine->setModelIndex (index);
            engine->prepare (48000.0, 512);
            engine->setDrive (0.6f);
        }

        for (int b = 0; b < 40; ++b)
        {
            const auto left = randomSignal (512, 0.7f, 100u + (unsigned) b);
            const auto right = randomSignal (512, 0.7f, 200u + (unsigned) b);

            juce::AudioBuffer<float> both (2, 512);
            both.copyFrom (0, 0, left.data(), 512);
            both.copyFrom (1, 0, right.data(), 512);
            stereo->process (both);

            for (int channel = 0; channel < 2; ++channel)
            {
                juce::AudioBuffer<float> one (1, 512);
                one.copyFrom (0, 0, channel == 0 ? left.data() : right.data(), 512);
                mono[channel]->process (one);

                ASSERT_EQ (std::memcmp (one.getReadPointer (0), both.getReadPointer (channel), 512 * sizeof (float)), 0)
                    << "block " << b << ", channel " << channel;
            }
        }
    }
}
