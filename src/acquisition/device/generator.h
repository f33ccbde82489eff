#pragma once
// Generator: a small object that yields one sample per call at a rate fixed by Init. The
// signal generators of the generator source (signal_source_generator.h) are described by
// JSON objects, built by one factory keyed by the member "type", and may nest (sums,
// products, cascades, variability generators, files, templates, record cuts); the kinds
// are declared in generators_periodic.h, generators_random.h, generators_composite.h and
// generators_file.h.
//
// Ownership: generators are always made shared (std::shared_ptr); a parent owns its
// children, variability generators and filters through shared pointers. The factory never
// answers null: a missing or unknown description gives a GeneratorNul, which yields 0.
//
// Calling order: create_generator, Init once with the sample rate (again when the rate
// changes), then Next once per sample. The reference of Init is used only by the sines: a
// variable sine hands itself to its variability generators, every other parent hands none
// to its children.
//
// JSON members: a double is taken from a number or from the text "Infinity" or
// "-Infinity"; an int from an integer of 32 bits ("sample1", "sample2" and "delay" from an
// unsigned one); a text from a string (UTF-8); a missing member, or one of another kind,
// keeps its value. Write writes "type" and every member, doubles as numbers (infinities as
// JSON's special floats, which the program's JSON files read back).
//
// Units: Hz, degrees, seconds; amplitudes in the units of the channel fed.
//
// Threads: a generator tree is used by one thread at a time and holds no lock.

#include <json/forwards.h>

#include <memory>
#include <string>

class Generator {
  public:
    virtual ~Generator() = default;

    virtual bool IsNul() const { return false; }
    // Prepares the per-sample state for the rate (Hz); the reference may be null.
    virtual void Init(double sampleRate, Generator* reference) = 0;
    virtual double Next() = 0;
    virtual double GetFrequency() const { return 0.0; }
    // Degrees.
    virtual double GetPhase() const { return 0.0; }
    virtual void Write(Json::Value& out) const = 0;
    // Reads the members that are present, only from a JSON object.
    virtual void Read(const Json::Value& in) = 0;
};

// Any description the factory does not know: yields 0, writes "type" "nul".
class GeneratorNul : public Generator {
  public:
    bool IsNul() const override { return true; }
    void Init(double, Generator*) override {}
    double Next() override { return 0.0; }
    void Write(Json::Value& out) const override;
    void Read(const Json::Value&) override {}
};

// The generator a description asks for, with its members read. "type" is compared, in this
// order, with "sum", "mul", "cascade", "dc", "sine", "cosine", "shocks", "square", "pulse",
// "needle", "variable sine", "uniform", "normal", "steps", "from record", "from file" and
// "from template"; anything else (no "type", not a text, "sin") gives a GeneratorNul.
// Throws utils::UtilsError when a template cannot be used.
std::shared_ptr<Generator> create_generator(const Json::Value& description);

// The generator of the template file that "file" names in the templates folder
// (generator_templates_dir), read once. "file" must be one plain name component, and
// templates nest at most kMaxGeneratorNesting deep; otherwise, or when the file cannot be
// read or parsed, throws utils::UtilsError "Create Generator from template: Error while
// loading generator file <path>" over the reason (a user abort passes unchanged).
std::shared_ptr<Generator> create_generator_from_template(const Json::Value& description);

// The deepest chain of templates naming templates, or of "from file" generators playing
// "from file" generators. Deeper templates fail like unreadable ones; deeper file
// generators yield 0 without reading their file. This stops a template naming itself, or a
// file naming itself, from recursing without end.
inline constexpr int kMaxGeneratorNesting = 16;
// The most files one such chain reads (from its outermost template, or within one sample of
// its outermost file generator): a file that names itself several times would otherwise
// multiply the reads at every level. Further reads fail like unreadable files.
inline constexpr int kMaxGeneratorLoads = 1024;
