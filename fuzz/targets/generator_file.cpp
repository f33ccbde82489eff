// Generator files and templates (the "Generator" and "GeneratorTemplates" folders, which a
// flash-drive import may fill), built as the generator source builds them: the file read
// with the program's JSON reader, a generator made of it by create_generator, initialised
// and drawn sample by sample, each sample coded as an AC sample and a DC word. The input
// holds three pieces cut at a separator line: the generator description, the template
// "t.json" of the templates folder, and a generator file whose path the description names
// as "@F@" (replaced by the file's scratch path), for "from file". The first byte of the
// description picks the sampling rate.
//
// Promises: building either succeeds or fails with the template error (never anything
// else); drawing always ends; codes and DC words stay within their ranges; a built
// generator writes a description that builds a generator writing the same description.

#include <string>
#include <vector>

#include "acquisition/device/generator.h"
#include "acquisition/device/signal_source_generator.h"
#include "acquisition/device/simulated_frame.h"
#include "fuzz_target.h"
#include "platform/code_page.h"
#include "system/app_paths.h"
#include "system/utils_error.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n==file==\n";
constexpr double kRates[] = {32768, 1000, 196608, 4, 1, 0, -32768, 1e300};
constexpr int kSamples = 2048;

void init_paths() {
    static const bool done = [] {
        init_app_paths(scratch_folder("work"), scratch_file_path("program/bin/prog"));
        scratch_folder("work/data/GeneratorTemplates");
        scratch_folder("work/data/KT7recorder");
        return true;
    }();
    (void)done;
}

std::string text_of(Bytes bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::string sep = kSeparator;
    out.Add("sine", R"({"type": "sine", "ampl": 2, "freq": 1000, "integrations": 1})" + sep + sep);
    out.Add("sum", R"({"type": "sum", "generators": [{"type": "square", "ampl": 1, "freq": 3},
        {"type": "pulse", "low": -1, "high": 1, "freq": 7, "rising": 10, "rised": 370, "falling": 90, "falled": 180}]})" +
                       sep + sep);
    out.Add("variable", R"({"type": "variable sine", "ampl": 1, "freq": 50, "coef": 2,
        "ampl variability generator": {"type": "sine", "ampl": 0.5, "freq": 1, "integrations": -1},
        "freq variability generator": {"type": "normal", "ampl": 3}})" +
                            sep + sep);
    out.Add("steps", R"({"type": "cascade", "lengths": [1, -2, 2147483647], "generators": [
        {"type": "steps", "steps": [{"length": 0.001, "end value": 5}, {"length": -1}, {}]},
        {"type": "shocks", "ampl": 1, "freq": 0, "tau": 0, "inner freq": 100},
        {"type": "needle", "ampl": "Infinity", "freq": 1e308, "phase": -1e308}]})" +
                         sep + sep);
    out.Add("template",
            R"({"type": "mul", "generators": [{"type": "from template", "file": "t.json"},
        {"type": "uniform", "ampl": 1}]})" +
                sep + R"({"type": "from template", "file": "t.json"})" + sep);
    out.Add("file", R"({"type": "from file", "path": "@F@"})" + sep + sep +
                        R"({"type": "sum", "generators": [{"type": "from file", "path": "@F@"},
        {"type": "from template", "file": "t.json"}, {"type": "dc", "value": NaN}]})");
    out.Add(
        "record",
        R"({"type": "from record", "name": "rec", "sample1": 1, "sample2": 4294967295, "delay": 7})" +
            sep + sep);
    add_json_tokens(out);
    out.Token(kSeparator);
    for (const char* token : {"\"type\"",
                              "\"sum\"",
                              "\"mul\"",
                              "\"cascade\"",
                              "\"dc\"",
                              "\"sine\"",
                              "\"cosine\"",
                              "\"shocks\"",
                              "\"square\"",
                              "\"pulse\"",
                              "\"needle\"",
                              "\"variable sine\"",
                              "\"uniform\"",
                              "\"normal\"",
                              "\"steps\"",
                              "\"from record\"",
                              "\"from file\"",
                              "\"from template\"",
                              "\"generators\"",
                              "\"lengths\"",
                              "\"ampl\"",
                              "\"freq\"",
                              "\"phase\"",
                              "\"integrations\"",
                              "\"coef\"",
                              "\"offset\"",
                              "\"value\"",
                              "\"duty\"",
                              "\"low\"",
                              "\"high\"",
                              "\"rising\"",
                              "\"rised\"",
                              "\"falling\"",
                              "\"falled\"",
                              "\"tau\"",
                              "\"inner freq\"",
                              "\"ampl variability generator\"",
                              "\"freq variability generator\"",
                              "\"fmin\"",
                              "\"fmax\"",
                              "\"length\"",
                              "\"end value\"",
                              "\"path\"",
                              "\"name\"",
                              "\"sample1\"",
                              "\"sample2\"",
                              "\"delay\"",
                              "\"file\"",
                              "\"t.json\"",
                              "\"@F@\"",
                              "\"Infinity\"",
                              "\"-Infinity\""})
        out.Token(token);
}

void Input(Bytes data) {
    init_paths();
    const std::vector<Bytes> pieces = split_input(data, kSeparator, 3);
    if (pieces[0].empty())
        return;
    const double rate = kRates[pieces[0][0] % std::size(kRates)];
    const std::wstring file = scratch_file("f.json", pieces[2]);
    scratch_file("work/data/GeneratorTemplates/t.json", pieces[1]);

    std::string description = text_of(pieces[0]);
    const std::string filePath = platform::to_utf8(file);
    for (std::size_t at = description.find("@F@"); at != std::string::npos;
         at = description.find("@F@", at + filePath.size()))
        description.replace(at, 3, filePath);
    Json::Value document;
    if (!parse_json(Bytes(reinterpret_cast<const uint8_t*>(description.data()), description.size()),
                    document))
        return;

    std::shared_ptr<Generator> generator;
    try {
        generator = create_generator(document);
    } catch (const utils::UtilsError& e) {
        fuzz_check(
            e.First().rfind(L"Create Generator from template: Error while loading generator file ",
                            0) == 0,
            "a build error other than the template's");
        return;
    }
    fuzz_check(generator != nullptr, "no generator");
    generator->Init(rate, nullptr);
    for (int i = 0; i < kSamples; ++i) {
        const double v = generator->Next();
        const int32_t code = simulated_sample_code(v);
        fuzz_check(code >= kSimulatedMinCode && code <= kSimulatedMaxCode,
                   "a code outside the range");
        (void)SignalSourceGenerator::DcWord(v);
    }

    Json::Value first(Json::objectValue);
    generator->Write(first);
    Json::Value second(Json::objectValue);
    create_generator(first)->Write(second);
    fuzz_check(json_text(first) == json_text(second), "a written description reads back otherwise");
}

}  // namespace r6600::fuzz
