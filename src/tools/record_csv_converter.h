#pragma once
// The conversion of recorder records into text files: Tools::RecordConverter reads a record
// frame by frame, decodes each frame with a board frame decoder of its own and hands each
// decoded block to an exchangeable encoder; the only encoder, Tools::EncoderCsv, writes
// semicolon-separated text ("fs:" and the rate, the channel titles, then one line per sample
// instant). The recorder gives the conversion runner a Tools::RecordConverterCreator over a
// Tools::EcoderCsvCreator (spelled so), and the runner makes one converter per record.
//
// This RecordConverter is not the WAV export of the engine library (::RecordConverter): the
// two are separate classes.
//
// Threads: a converter runs once on the runner's worker thread. The overwrite question goes
// through the ask function that the runner gives (it posts to the UI thread and waits).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/long_process.h"
#include "core/ret.h"
#include "storage/recording_format.h"

class BoardFrameDecoder;

namespace Tools {

// A question to the user: text, answer style, caption; the pressed answer's flag.
using AskFunction =
    std::function<int32_t(const std::wstring& text, uint32_t style, const std::wstring& caption)>;

// One decoded frame as the encoders read it.
struct DecodedBlock {
    int32_t samples = 0;
    const double* ac[4] = {nullptr, nullptr, nullptr, nullptr};  // per AC channel, samples
    double dc[4] = {0.0, 0.0, 0.0, 0.0};                         // one value per DC channel
    const uint8_t* trigger = nullptr;                            // a byte per sample, bit 0
};

class Encoder {
  public:
    virtual std::wstring MakeFileName(const std::wstring& base) = 0;
    virtual r6600::Ret Begin(const std::wstring& path, const r6600::RecordingFormat& format) = 0;
    virtual r6600::Ret WriteBlock(const DecodedBlock& block) = 0;
    // 0, or 1 when the file did not close cleanly.
    virtual int32_t End() = 0;

  protected:
    // Owned through a shared holder of the concrete class, never deleted through the base.
    ~Encoder() = default;
};

// Fields end in ";", lines in CR LF; numbers as "%g" in the classic locale; unit texts UTF-8.
class EncoderCsv final : public Encoder {
  public:
    EncoderCsv() = default;
    ~EncoderCsv();
    EncoderCsv(const EncoderCsv&) = delete;
    EncoderCsv& operator=(const EncoderCsv&) = delete;

    // base + ".csv".
    std::wstring MakeFileName(const std::wstring& base) override;
    // Creates the file (26 when it cannot), writes "fs:<rate>;" and the title line: "AC<n>[unit];"
    // for each flagged AC channel, "DC<n>[unit];" for each flagged DC channel, "TRIG;" for the
    // flagged trigger input. 24 when the stream failed.
    r6600::Ret Begin(const std::wstring& path, const r6600::RecordingFormat& format) override;
    // One line per sample, assembled in memory and written at once; 24 once the stream failed.
    r6600::Ret WriteBlock(const DecodedBlock& block) override;
    int32_t End() override;

  private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::vector<int32_t> ac_, dc_;  // the flagged channels, in title order
    bool trigger_ = false;
    std::string text_;  // the block being assembled
};

class EncoderCreator {
  public:
    virtual ~EncoderCreator() = default;
    virtual std::shared_ptr<Encoder> Create() = 0;
};

class EcoderCsvCreator final : public EncoderCreator {
  public:
    std::shared_ptr<Encoder> Create() override;
};

class RecordConverter final : public r6600::Converter {
  public:
    // source: the record folder; target: the file to write.
    RecordConverter(std::wstring source, std::wstring target, std::shared_ptr<Encoder> encoder,
                    AskFunction ask);
    ~RecordConverter() override;

    // 0 on success, cancel, or No to the overwrite question; 25 when the record cannot be
    // opened or a frame cannot be read (a data file cut inside a frame ends so after the
    // complete frames); 22 for a frame the decoder refuses; the encoder's codes.
    r6600::Ret Run() override;
    // The size of the record's "data" file: the progress total.
    uint64_t GetSize() override;

    const std::wstring& Source() const { return source_; }
    const std::wstring& Target() const { return target_; }

  private:
    r6600::Ret Convert();

    std::wstring source_;
    std::wstring target_;
    std::shared_ptr<Encoder> encoder_;
    AskFunction ask_;
};

class RecordConverterCreator final : public r6600::ConverterCreator {
  public:
    RecordConverterCreator(std::shared_ptr<EncoderCreator> encoders, AskFunction ask)
        : encoders_(std::move(encoders)), ask_(std::move(ask)) {}

    // A converter of the record at source into the encoder's file name of target.
    std::shared_ptr<r6600::Converter> Create(std::wstring_view source, std::wstring_view target,
                                             r6600::ILongProcessListener* listener) override;
    // The ask function of the converters made after it (the runner sets its own).
    void SetAsk(AskFunction ask) { ask_ = std::move(ask); }

  private:
    std::shared_ptr<EncoderCreator> encoders_;
    AskFunction ask_;
};

}  // namespace Tools
