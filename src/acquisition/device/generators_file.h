#pragma once
// The generators that read files (generator.h): a generator file that may change while it
// plays, and samples cut from a stored record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/generator.h"
#include "core/filetime.h"

// "from file": plays the generator described by the file "path" (taken as given: the user
// names the file). The file's last-write time is polled once per second of signal (every
// trunc(rate) + 1 samples, the first sample included); when it changed the file is read
// again and its generator replaces the one playing, initialised with the same rate. A file
// that cannot be read, parsed or built logs "Error while creating generator from file:
// <path>" over the reason and leaves the generator silent until the time changes again.
// A chain of file generators deeper than kMaxGeneratorNesting yields 0 without polling;
// one that reads more than kMaxGeneratorLoads files within a sample fails the further reads.
// The read happens inside Next, on the thread that draws the samples.
class GeneratorFromFile : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    std::wstring path;

  private:
    // Reads the file again; `allowed` false fails the read (the chain read too many).
    void Reload(bool allowed);

    std::shared_ptr<Generator> loaded;
    double rate = 0.0;
    r6600::FILETIME fileTime = 0;
    int32_t counter = 0;
    int32_t pollPeriod = 0;
};

// "from record": samples "sample1" up to (not including) "sample2" of the first AC channel
// of the record "name" (one plain name of the recorder folder), taken from its first frame
// when Init runs, then played in a loop with "delay" samples of 0 after them. Only the
// samples of that one frame (8 x its block length) can be cut; "sample1" at or above
// "sample2" cuts nothing. A record that cannot be opened or read (also a name that is not
// a plain name) is not reported: its frame counts as all zero bytes. Every Init appends
// the cut again.
class GeneratorFromRecord : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    std::wstring name;
    uint32_t sample1 = 0;
    uint32_t sample2 = 0;
    uint32_t delay = 0;

  private:
    std::vector<double> cut;
    uint64_t period = 0;
    uint64_t position = 0;
};
