/*
 * Checks the route from a model's JSON text to the weight arrays of LstmModel, for the texts built
 * into the binary and for generated ones. The generated documents give nearly each number a value
 * computed from its key, row and column, so a weight that lands in the wrong place shows up as a
 * wrong value. A text with one input must fill network1 and one with two inputs network2, while
 * the other network stays zero. Damaged copies of a valid document must end in an exception, and
 * transposeMatrix is tested on its own with small matrices.
 */
#include "engine/LstmLoader.h"
#include "engine/LstmModel.h"
#include "engine/NeuralDriveEngine.h"
#include "tests/ModelTexts.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using Document = nlohmann::ordered_json;

// The text is the `size` bytes from `data`; the length is passed along explicitly instead of being
// found from a terminator.
struct ShippedText
{
    const char* name;
    const char* data;
    int size;
};

const ShippedText shippedTexts[] = {
    { "A", BinaryData::A_96_json, BinaryData::A_96_jsonSize },
    { "B", BinaryData::B_96_json, BinaryData::B_96_jsonSize },
    { "C", BinaryData::C_96_json, BinaryData::C_96_jsonSize },
};

// Document is an ordered_json, which keeps members in the order of the text. Comparing the
// returned list therefore checks the order of the keys as well as their names; with plain
// nlohmann::json they would come back sorted.
std::vector<std::string> keysOf (const Document& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back (item.key());
    return keys;
}

// Every number of the document, counted through nested arrays.
size_t countNumbers (const Document& value)
{
    if (value.is_number())
        return 1;

    // Strings, booleans and null add nothing. Iterating over an object visits its member values,
    // so one loop serves both kinds of container.
    size_t count = 0;
    if (value.is_array() || value.is_object())
        for (const auto& element : value)
            count += countNumbers (element);
    return count;
}

// Goes through serialised text, so a generated document takes the same parsing path as a shipped
// one. Exceptions from the loader pass through to the test.
std::unique_ptr<LstmModel> load (const Document& document)
{
    auto model = std::make_unique<LstmModel>();
    model->loadFromJson (ModelTexts::toText (document));
    return model;
}

// Distinct, exactly representable values that say where each number came from.
float placementValue (const std::string& key, int row, int column)
{
    // There are 160 rows, so column 0 gives 1 to 160 and column 1 gives 1001 to 1160: the two
    // inputs cannot be confused, and no weight is zero.
    if (key == "rec.weight_ih_l0")
        return (float) (1 + row + 1000 * column);
    // The factor 64 exceeds the 40 columns, so no two positions share a value. Row 1, column 0
    // gives 64, while row 0 ends at 39.
    if (key == "rec.weight_hh_l0")
        return (float) (row * 64 + column);
    // Row 7 of the two bias arrays holds a pair whose sum depends on the precision of the
    // addition. The other rows add up to row + 0.5, which is exact in a float.
    if (key == "rec.bias_ih_l0")
        return row == 7 ? -0.2600896669038415f : (float) row;
    if (key == "rec.bias_hh_l0")
        return row == 7 ? 0.20784007719238895f : 0.5f;
    if (key == "lin.weight")
        return (float) (column + 1) * 0.25f;
    return -3.5f; // lin.bias
}

// The text stores a weight as [row][column], the network as [gate][column][unit], so the last two
// indices are swapped here. A gate owns hiddenSize consecutive rows, starting at its entry in
// fileRowOfGate. A failed ASSERT leaves only this helper; the calling test goes on.
template <int N>
void expectPlacement (const LstmNetwork<N>& network)
{
    using Network = LstmNetwork<N>;

    for (int gate = 0; gate < Network::numGates; ++gate)
    {
        const int r0 = Network::fileRowOfGate[gate];

        for (int k = 0; k < Network::hiddenSize; ++k)
        {
            for (int m = 0; m < N; ++m)
                ASSERT_EQ (network.W[gate][m][k], placementValue ("rec.weight_ih_l0", r0 + k, m));

            for (int j = 0; j < Network::hiddenSize; ++j)
                ASSERT_EQ (network.U[gate][j][k], placementValue ("rec.weight_hh_l0", r0 + k, j));

            const float inputBias = placementValue ("rec.bias_ih_l0", r0 + k, 0);
            const float recurrentBias = placementValue ("rec.bias_hh_l0", r0 + k, 0);
            ASSERT_EQ (network.b[gate][k], inputBias + recurrentBias);
        }
    }

    for (int k = 0; k < Network::hiddenSize; ++k)
        EXPECT_EQ (network.denseWeights[k], placementValue ("lin.weight", 0, k));

    EXPECT_EQ (network.denseBias, -3.5f);
}

// Compares every array and the dense bias (not the padding between them).
template <int N>
bool sameNetwork (const LstmNetwork<N>& a, const LstmNetwork<N>& b)
{
    // The comparison is bit by bit: 0.0 and -0.0 count as different, and a NaN equals another with
    // the same bits.
    return std::memcmp (a.h, b.h, sizeof (a.h)) == 0 && std::memcmp (a.c, b.c, sizeof (a.c)) == 0
        && std::memcmp (a.W, b.W, sizeof (a.W)) == 0 && std::memcmp (a.U, b.U, sizeof (a.U)) == 0
        && std::memcmp (a.b, b.b, sizeof (a.b)) == 0 && std::memcmp (a.z, b.z, sizeof (a.z)) == 0
        && std::memcmp (a.denseWeights, b.denseWeights, sizeof (a.denseWeights)) == 0
        && std::memcmp (&a.denseBias, &b.denseBias, sizeof (a.denseBias)) == 0;
}

template <int N>
bool allZero (const LstmNetwork<N>& network)
{
    // A freshly value-initialised network is the reference, so this covers exactly the members
    // that sameNetwork compares.
    const auto zero = std::make_unique<LstmNetwork<N>>();
    return sameNetwork (network, *zero);
}
} // namespace

TEST (ShippedModelTexts, HaveTheLayoutTheLoaderReads)
{
    const std::vector<std::string> modelDataKeys { "model", "input_size", "skip", "output_size",
                                                   "unit_type", "num_layers", "hidden_size", "bias_fl" };
    const std::vector<std::string> stateDictKeys { "rec.weight_ih_l0", "rec.weight_hh_l0", "rec.bias_ih_l0",
                                                   "rec.bias_hh_l0", "lin.weight", "lin.bias" };

    for (const auto& shipped : shippedTexts)
    {
        SCOPED_TRACE (shipped.name);
        const std::string text (shipped.data, (size_t) shipped.size);

        // One line of plain ASCII, one space after every ':' and ',' and no other white space.
        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto ch = static_cast<unsigned char> (text[i]);
            // The range also rules out tabs and line breaks. Being unsigned, bytes from 0x80 up
            // fail the upper bound whether or not plain char is signed.
            ASSERT_TRUE (ch >= 0x20 && ch < 0x7f) << "at " << i;

            if (ch == ':' || ch == ',')
            {
                // The bound on i + 2 comes first so that neither lookup runs past the end; it also
                // rejects a text that stops right after a separator.
                ASSERT_TRUE (i + 2 < text.size() && text[i + 1] == ' ' && text[i + 2] != ' ') << "at " << i;
            }
            else if (ch == ' ')
            {
                ASSERT_TRUE (text[i - 1] == ':' || text[i - 1] == ',') << "at " << i;
            }
        }

        const auto document = Document::parse (text);
        EXPECT_EQ (keysOf (document), (std::vector<std::string> { "model_data", "state_dict" }));

        const auto& modelData = document.at ("model_data");
        EXPECT_EQ (keysOf (modelData), modelDataKeys);
        EXPECT_EQ (modelData.at ("model"), "SimpleRNN");
        EXPECT_EQ (modelData.at ("input_size"), 1);
        EXPECT_EQ (modelData.at ("skip"), 1);
        EXPECT_EQ (modelData.at ("output_size"), 1);
        EXPECT_EQ (modelData.at ("unit_type"), "LSTM");
        EXPECT_EQ (modelData.at ("num_layers"), 1);
        EXPECT_EQ (modelData.at ("hidden_size"), 40);
        EXPECT_EQ (modelData.at ("bias_fl"), true);

        const auto& dict = document.at ("state_dict");
        EXPECT_EQ (keysOf (dict), stateDictKeys);
        // 160 input weights + 160 * 40 recurrent weights + 2 * 160 biases + 40 dense weights + 1
        // dense bias = 6921. Row lengths are sampled on single rows below, and one odd row
        // elsewhere would change this total.
        EXPECT_EQ (countNumbers (dict), 6921u);
        EXPECT_EQ (dict.at ("rec.weight_ih_l0").size(), 160u);
        EXPECT_EQ (dict.at ("rec.weight_ih_l0")[0].size(), 1u);
        EXPECT_EQ (dict.at ("rec.weight_hh_l0").size(), 160u);
        EXPECT_EQ (dict.at ("rec.weight_hh_l0")[159].size(), 40u);
        EXPECT_EQ (dict.at ("lin.weight").size(), 1u);
        EXPECT_EQ (dict.at ("lin.weight")[0].size(), 40u);
        EXPECT_EQ (dict.at ("lin.bias").size(), 1u);
    }

    // The engine loads all six instances unconditioned.
    auto engine = std::make_unique<NeuralDriveEngine>();

    for (const auto& model : engine->models)
    {
        EXPECT_EQ (model.inputSize, 1);
        EXPECT_FALSE (allZero (model.network1));
        EXPECT_TRUE (allZero (model.network2));
    }

    EXPECT_FALSE (engine->conditioned.load());
}

TEST (LstmModelLoading, PlacesEveryWeightInItsGateAndSumsTheBiasesInSinglePrecision)
{
    auto one = load (ModelTexts::makeDocument (1, placementValue));
    EXPECT_EQ (one->inputSize, 1);
    expectPlacement (one->network1);
    EXPECT_TRUE (allZero (one->network2));

    // Row 40 belongs to forget unit 0, row 0 to input unit 0.
    using Network = LstmNetwork<1>;
    // expectPlacement takes its row offsets from fileRowOfGate itself, so a wrong table could
    // agree with a loader that uses it. These literal rows, with the values 41 and 1, pin the
    // table down.
    EXPECT_EQ (one->network1.W[Network::forgetGate][0][0], placementValue ("rec.weight_ih_l0", 40, 0));
    EXPECT_EQ (one->network1.W[Network::inputGate][0][0], placementValue ("rec.weight_ih_l0", 0, 0));

    // Summed as floats, this bias pair differs from its double-precision sum rounded once.
    EXPECT_EQ (one->network1.b[Network::inputGate][7], -0.052249595522880554f);
    // Rounding each operand to float first leaves an error that the subtraction keeps: about
    // -0.0522495955, against -0.0522495897 in double precision. That gap is wider than the spacing
    // of floats at this size.
    EXPECT_NE (one->network1.b[Network::inputGate][7], (float) (-0.2600896669038415 + 0.20784007719238895));

    auto two = load (ModelTexts::makeDocument (2, placementValue));
    EXPECT_EQ (two->inputSize, 2);
    expectPlacement (two->network2);
    EXPECT_TRUE (allZero (two->network1));
}

TEST (LstmModelLoading, OtherInputSizesLoadNothingAndTheModelPassesItsInput)
{
    for (const int inputSize : { 0, 4 })
    {
        SCOPED_TRACE (inputSize);
        auto document = ModelTexts::makeDocument (1, placementValue);
        // Only the declared size changes; the arrays still have one column. The loader must record
        // the size and return without an exception, leaving both networks untouched.
        document["model_data"]["input_size"] = inputSize;

        auto model = load (document);
        EXPECT_EQ (model->inputSize, inputSize);
        EXPECT_TRUE (allZero (model->network1));
        EXPECT_TRUE (allZero (model->network2));

        float block[] = { 0.5f, -0.25f, 0.125f, 1.0f };
        model->runBlock (block, 4, false, 0.0f);
        EXPECT_EQ (block[0], 0.5f);
        EXPECT_EQ (block[1], -0.25f);
        EXPECT_EQ (block[2], 0.125f);
        EXPECT_EQ (block[3], 1.0f);
    }
}

TEST (LstmModelLoading, DescriptiveMembersMayBeMissing)
{
    const auto full = ModelTexts::makeDocument (1, placementValue);
    auto sparse = full;
    // nlohmann reads a list of pairs that each begin with a string as an object, so this is
    // {"input_size": 1} and not a nested array.
    sparse["model_data"] = Document { { "input_size", 1 } };

    const auto fromFull = load (full);
    const auto fromSparse = load (sparse);
    EXPECT_TRUE (sameNetwork (fromFull->network1, fromSparse->network1));
}

TEST (LstmModelLoading, RejectsBrokenTextsBeforeReadingPastAnArray)
{
    // `breakIt` damages a valid document in one place. A null `keyNamed` means that any
    // std::exception will do.
    struct Case
    {
        const char* what;
        std::function<void (Document&)> breakIt;
        const char* keyNamed; // for shape errors: the message names the key
    };

    // The entries with nullptr remove a member or change a type. The others keep the types and
    // alter only the length of an array, which must raise a ModelFormatError that names the array.
    const Case cases[] = {
        { "missing input size", [] (Document& d) { d["model_data"].erase ("input_size"); }, nullptr },
        { "input size of the wrong type", [] (Document& d) { d["model_data"]["input_size"] = "one"; }, nullptr },
        { "missing state dict", [] (Document& d) { d.erase ("state_dict"); }, nullptr },
        { "missing recurrent weights", [] (Document& d) { d["state_dict"].erase ("rec.weight_hh_l0"); }, nullptr },
        { "missing dense bias", [] (Document& d) { d["state_dict"].erase ("lin.bias"); }, nullptr },
        { "weights of the wrong type", [] (Document& d) { d["state_dict"]["rec.weight_hh_l0"][3][5] = "x"; }, nullptr },
        { "bias that is not an array", [] (Document& d) { d["state_dict"]["rec.bias_ih_l0"] = 1.0; }, nullptr },
        { "input weights one row short", [] (Document& d) { d["state_dict"]["rec.weight_ih_l0"].erase (159); }, "rec.weight_ih_l0" },
        { "input weight row empty", [] (Document& d) { d["state_dict"]["rec.weight_ih_l0"][0] = Document::array(); }, "rec.weight_ih_l0" },
        { "recurrent row one short", [] (Document& d) { d["state_dict"]["rec.weight_hh_l0"][7].erase (39); }, "rec.weight_hh_l0" },
        { "input bias one short", [] (Document& d) { d["state_dict"]["rec.bias_ih_l0"].erase (159); }, "rec.bias_ih_l0" },
        { "recurrent bias one short", [] (Document& d) { d["state_dict"]["rec.bias_hh_l0"].erase (0); }, "rec.bias_hh_l0" },
        { "dense weights one short", [] (Document& d) { d["state_dict"]["lin.weight"][0].erase (39); }, "lin.weight" },
        { "dense weights without rows", [] (Document& d) { d["state_dict"]["lin.weight"] = Document::array(); }, "lin.weight" },
        { "dense bias empty", [] (Document& d) { d["state_dict"]["lin.bias"] = Document::array(); }, "lin.bias" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Built anew for each case, since breakIt edits it in place and the damage would otherwise
        // pile up.
        auto document = ModelTexts::makeDocument (1, placementValue);
        c.breakIt (document);

        LstmModel model;
        const auto text = ModelTexts::toText (document);

        if (c.keyNamed != nullptr)
        {
            // The message has to be inspected, hence no EXPECT_THROW. An exception of another type
            // is not caught here: it fails the test and ends it before the remaining cases.
            try
            {
                model.loadFromJson (text);
                ADD_FAILURE() << "no exception";
            }
            catch (const ModelFormatError& error)
            {
                EXPECT_NE (std::string (error.what()).find (c.keyNamed), std::string::npos) << error.what();
            }
        }
        else
        {
            EXPECT_THROW (model.loadFromJson (text), std::exception);
        }
    }

    LstmModel model;
    // The 15 bytes are the whole literal without its terminating null, so the text breaks off
    // where a value is due.
    EXPECT_THROW (model.loadFromJson (juce::MemoryBlock ("{\"model_data\": ", 15)), std::exception);
    // The second row is shorter than the first; a transpose that trusted the first row's width
    // would read past it.
    EXPECT_THROW (transposeMatrix ({ { 1.0f, 2.0f }, { 3.0f } }), std::invalid_argument);
}

TEST (LstmModelLoading, TransposeMatrixSwapsRowsAndColumns)
{
    // Two rows of three become three rows of two, so t[0] collects the first column, 1 and 4.
    const auto t = transposeMatrix ({ { 1.0f, 2.0f, 3.0f }, { 4.0f, 5.0f, 6.0f } });
    ASSERT_EQ (t.size(), 3u);
    EXPECT_EQ (t[0], (std::vector<float> { 1.0f, 4.0f }));
    EXPECT_EQ (t[2], (std::vector<float> { 3.0f, 6.0f }));
    // With no rows there is no first row to take a width from; the result is empty, not an
    // exception.
    EXPECT_TRUE (transposeMatrix ({}).empty());
}
