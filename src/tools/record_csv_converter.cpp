/*
 * Turns one record folder into a semicolon-separated text file. The creator pairs each converter
 * with an encoder; Run settles whether an existing target may be overwritten, then Convert reads a
 * frame, decodes it and passes the samples to the encoder until the data ends, a step fails or the
 * user cancels. The encoder must be driven in the order Begin, WriteBlock, End: Begin picks the
 * columns that the later lines repeat, and End reports write errors that show up late.
 */
#include "tools/record_csv_converter.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <charconv>
#include <span>

#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "core/text_utils.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/records/record_player.h"
#include "system/file_operations.h"
#include "system/utils_error.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"

namespace Tools {

namespace {

constexpr uint32_t kStyleYesNo = 12;
constexpr int32_t kAnswerNo = 4;

// "%g" of the classic locale: six significant digits, the shorter of fixed and exponent form.
void append_number(std::string& out, double value) {
    // Six digits with sign, point and exponent, as in -1.23457e-308, take 13 characters, so the
    // conversion fits and its error code needs no check. 1234567 becomes "1.23457e+06;" and 0.5
    // becomes "0.5;".
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    out.append(text, result.ptr);
    out += ';';
}

void append_title(std::string& out, const char* kind, int32_t n, const r6600::Unit& unit) {
    out += kind;
    out += std::to_string(n);
    out += '[';
    out += r6600::to_utf8(unit.GetText());
    out += "];";
}

}  // namespace

// --- EncoderCsv -------------------------------------------------------------------------

EncoderCsv::~EncoderCsv() {
    if (file_ != nullptr)
        std::fclose(file_);
}

std::wstring EncoderCsv::MakeFileName(const std::wstring& base) {
    return base + L".csv";
}

r6600::Ret EncoderCsv::Begin(const std::wstring& path, const r6600::RecordingFormat& format) {
    // Closes a file left open by an earlier Begin; failed_ is cleared only afterwards because End
    // reads it.
    End();
    failed_ = false;
    std::string name;
    // End has left file_ null, so a path that cannot be converted returns with no file open.
    // Binary mode keeps the CR LF written below from being altered.
    if (!r6600::native_path(path.c_str(), name) || (file_ = std::fopen(name.c_str(), "wb")) == nullptr)
        return r6600::FileDescriptor;
    const r6600::BoardChannelSelection& s = format.selection;
    ac_.clear();
    dc_.clear();
    // Channels are stored from 0 and titled from 1: flags on channels 0 and 2 give ac_ = {0, 2}
    // and the titles AC1 and AC3. The limit of 4 matches the arrays in DecodedBlock.
    for (int32_t i = 0; i < std::min(s.acCount, 4); ++i)
        if (s.acEnabled[static_cast<size_t>(i)] != 0)
            ac_.push_back(i);
    for (int32_t i = 0; i < std::min(s.dcCount, 4); ++i)
        if (s.dcEnabled[static_cast<size_t>(i)] != 0)
            dc_.push_back(i);
    // One trigger input per board.
    trigger_ = s.tachoCount > 0 && s.tachoEnabled != 0;

    std::string head = "fs:" + std::to_string(format.GetSampleRate()) + ";\r\n";
    for (int32_t c : ac_)
        append_title(head, "AC", c + 1, format.acSensors[static_cast<size_t>(c)].unit);
    for (int32_t c : dc_)
        append_title(head, "DC", c + 1, format.dcSensors[static_cast<size_t>(c)].unit);
    if (trigger_)
        head += "TRIG;";
    head += "\r\n";
    if (std::fwrite(head.data(), 1, head.size(), file_) != head.size())
        failed_ = true;
    return failed_ || std::ferror(file_) ? r6600::Write : r6600::NoError;
}

r6600::Ret EncoderCsv::WriteBlock(const DecodedBlock& block) {
    if (file_ == nullptr || failed_ || std::ferror(file_))
        return r6600::Write;
    text_.clear();
    // The DC values are the same on every line of the block.
    std::string dcText;
    for (int32_t c : dc_)
        append_number(dcText, block.dc[c]);
    for (int32_t i = 0; i < block.samples; ++i) {
        // A flagged channel without samples still fills its column with 0, so later columns stay
        // under their titles.
        for (int32_t c : ac_)
            append_number(text_, block.ac[c] != nullptr ? block.ac[c][i] : 0.0);
        // Column order must follow the title line: AC, DC, trigger. With AC1 at 0.5, DC1 at 2 and
        // the trigger bit set, the line is "0.5;2;1;".
        text_ += dcText;
        if (trigger_)
            text_ += block.trigger != nullptr && (block.trigger[i] & 1) != 0 ? "1;" : "0;";
        text_ += "\r\n";
    }
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size())
        failed_ = true;
    return failed_ ? r6600::Write : r6600::NoError;
}

int32_t EncoderCsv::End() {
    if (file_ == nullptr)
        return 0;
    // The stream's error flag has to be read before fclose, which ends the stream. fclose writes
    // out what is still buffered, so a full disk may show only there.
    const bool bad = failed_ || std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return bad || !closed ? 1 : 0;
}

std::shared_ptr<Encoder> EcoderCsvCreator::Create() {
    return std::make_shared<EncoderCsv>();
}

// --- RecordConverter ----------------------------------------------------------------------

RecordConverter::RecordConverter(std::wstring source, std::wstring target,
                                 std::shared_ptr<Encoder> encoder, AskFunction ask)
    : source_(std::move(source)),
      target_(std::move(target)),
      encoder_(std::move(encoder)),
      ask_(std::move(ask)) {}

RecordConverter::~RecordConverter() = default;

uint64_t RecordConverter::GetSize() {
    uint64_t size = 0;
    r6600::add_path_size(size, r6600::path_join(source_, L"data"));
    return size;
}

r6600::Ret RecordConverter::Run() {
    if (encoder_ == nullptr)
        return r6600::Conversion;
    if (r6600::path_exists(target_)) {
        const std::wstring question =
            fmt::sprintf(texts::Messages().OverwriteQuestion, r6600::file_name(target_));
        // Without an ask function an existing file counts as answered No and stays untouched.
        const int32_t answer =
            ask_ ? ask_(question, kStyleYesNo, texts::MenuMeas().ExportToCsv) : kAnswerNo;
        if (answer == kAnswerNo)
            return r6600::NoError;
        try {
            utils::SetFileCreationToCurrentTime(target_);
        } catch (const utils::UtilsError&) {
            // Only a time stamp: the conversion goes on.
        }
    }
    return Convert();
}

r6600::Ret RecordConverter::Convert() {
    records::RecordPlayer player;
    // Open and StartReading both come before Begin, which truncates the target: a record that
    // cannot be read leaves the old contents in place.
    if (player.Open(r6600::parent_path(source_), r6600::file_name(source_)) != r6600::NoError)
        return r6600::Read;
    player.SetLoopMode(records::RecordPlayer::kLoopFromFirstFrame);
    const r6600::RecordingFormat format = player.GetRecordedFormat();
    const int64_t frameBytes = format.GetFrameBytes();
    // A frame cut short at the end of "data" still counts: reading it fails with 25 once the
    // complete frames are written.
    const uint64_t dataBytes = r6600::file_size(r6600::path_join(source_, L"data"));
    // Rounds up: with frames of 1000 bytes, 2500 bytes of data give (2500 + 999) / 1000 = 3 frames
    // and 2000 bytes give 2. At 0 frames neither StartReading nor the loop runs, and a successful
    // run leaves just the two heading lines.
    const int64_t frames =
        frameBytes > 0 ? static_cast<int64_t>((dataBytes + uint64_t(frameBytes) - 1) / uint64_t(frameBytes)) : 0;
    if (frames > 0 && !player.StartReading(0)) {
        player.Close();
        return r6600::Read;
    }
    if (r6600::Ret r = encoder_->Begin(target_, format); r != r6600::NoError) {
        player.Close();
        return r;
    }
    BoardFrameDecoder decoder;
    if (!decoder.Setup(format, player.IsHeaderInFront(), false, false)) {
        encoder_->End();
        player.Close();
        return r6600::Conversion;
    }
    std::vector<uint8_t> frame(static_cast<size_t>(frameBytes));
    r6600::Ret result = r6600::NoError;
    for (int64_t n = 0; n < frames; ++n) {
        if (!player.ReadFrame(frame.data(), static_cast<int32_t>(frameBytes))) {
            result = r6600::Read;
            break;
        }
        if (!decoder.DecodeFrame(std::span<const uint8_t>(frame))) {
            result = r6600::Conversion;
            break;
        }
        DecodedBlock block;
        block.samples = decoder.GetWritePosition();
        for (int32_t c = 0; c < 4; ++c) {
            block.ac[c] = decoder.GetChannelSamples(c);
            block.dc[c] = decoder.GetDcValue(c);
        }
        block.trigger = decoder.GetRawPulses();
        if (r6600::Ret r = encoder_->WriteBlock(block); r != r6600::NoError) {
            result = r;
            break;
        }
        if (listener_ != nullptr) {
            // Asked after the block is written, so a cancelled file ends on a complete block. The
            // result stays NoError and the file is kept.
            if (listener_->Cancelled())
                break;
            listener_->AddDone(static_cast<uint64_t>(frameBytes));
        }
    }
    player.StopReading();
    player.Close();
    // End runs after failures too, to close the file. An earlier error wins over its return value.
    const int32_t ended = encoder_->End();
    return result != r6600::NoError ? result : static_cast<r6600::Ret>(ended);
}

// --- RecordConverterCreator ---------------------------------------------------------------

std::shared_ptr<r6600::Converter> RecordConverterCreator::Create(
    std::wstring_view source, std::wstring_view target, r6600::ILongProcessListener* listener) {
    std::shared_ptr<Encoder> encoder = encoders_ != nullptr ? encoders_->Create() : nullptr;
    if (encoder == nullptr)
        return nullptr;
    auto converter = std::make_shared<RecordConverter>(
        std::wstring(source), encoder->MakeFileName(std::wstring(target)), encoder, ask_);
    if (listener != nullptr)
        converter->SetListener(listener);
    return converter;
}

}  // namespace Tools
