#pragma once
// SignalSourceGenerator: the source of a generator module (source type 3). It plays a
// generator file (generator.h) and makes board frames of the board's exact layout, so that
// every measurement works on simulated signals. The file is a JSON object in the
// "Generator" folder of the data directory, named by the module's `name` (one plain file
// name: the settings, which a settings import may bring, name it). Its optional members
// "AC1" to "AC4", "DC1" to "DC4" and "TACHO" each describe the generator of that input; an
// input without one gives 0 (the tacho no pulses).
//
// Frames: each AC generator is drawn for every sample instant, enabled or not, and coded as
// every simulated source codes its values (simulated_frame.h). The tacho generator's
// samples pass a level crossing at the module's tacho level x 1000 (rising when the tacho
// record's edge is 0, falling otherwise), which sets the instant's tacho bit. The DC
// generators run at one sample per frame; a DC word is float(v) x 32768 / 24100 in single
// precision, truncated and saturated to -32768 .. 32767 (NaN gives 0).
//
// The source is not paced: the reader fills a ring of 15 frames as fast as the device takes
// them and waits while it is full. StartTransfer reads the file and builds every generator
// anew, so edits take effect at the next start ("from file" generators also while running).
//
// Threads: as SignalSource; the generators and the frame state belong to the reader
// between StartTransfer and StopReading.

#include <array>
#include <memory>

#include "acquisition/device/generator.h"
#include "acquisition/device/simulated_source.h"
#include "dsp/level_crossing.h"

class SignalSourceGenerator : public SimulatedSource {
  public:
    ~SignalSourceGenerator() override { StopReading(); }

    std::wstring GetTypeText() const override { return L"DEMO"; }
    // The simulated format, and the tacho level crossing armed from the module's tacho
    // record.
    bool Setup() override;
    // Reads the file and builds the generators (board status 10 and false when the name is
    // missing or not a plain name, or the file cannot be read, parsed or built), initialises
    // them, then starts the reader.
    bool StartTransfer(uint32_t settleBlocks) override;

    // The DC word of a DC generator's value.
    static int16_t DcWord(double value);

  protected:
    bool FillBlock(uint8_t* block, uint32_t length) override;

  private:
    // Fills the slots from the file; throws what loading or building throws.
    void LoadGenerators(const std::wstring& path);

    std::array<std::shared_ptr<Generator>, 4> ac;
    std::array<std::shared_ptr<Generator>, 4> dc;
    std::shared_ptr<Generator> tacho;
    LevelCrossing tachoCrossing;
};
