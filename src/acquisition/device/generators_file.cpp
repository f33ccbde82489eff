/*
 * Plays signals that come from disk. One generator polls the time stamp of a JSON description and
 * hands each sample on to the generator built from it; the other decodes one frame of a recording
 * in Init and then repeats a cut of it followed by a delay of zeros. A description that cannot be
 * loaded plays as 0. A thread-local chain limits description files that play further description
 * files.
 */
#include "acquisition/device/generators_file.h"

#include <json/value.h>

#include <algorithm>
#include <span>

#include "acquisition/device/generator_members.h"
#include "acquisition/board/board_frame_decoder.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"
#include "system/app_paths.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"

using generator_members::read;

namespace {

// The file generators drawing on this thread, outermost first.
thread_local generator_members::Chain files;

}  // namespace

// --- from file -------------------------------------------------------------------------------

void GeneratorFromFile::Init(double sampleRate, Generator*) {
    rate = sampleRate;
    // trunc(rate); a rate that is not a positive number polls every sample.
    pollPeriod = sampleRate >= 1.0 ? static_cast<int32_t>(std::min(sampleRate, 2147483647.0)) : 0;
    // Starting at the limit makes the first Next look at the file at once.
    counter = pollPeriod;
}

double GeneratorFromFile::Next() {
    // Held through the nested Next below, so a file playing a file adds a level; the read count
    // restarts with each sample of the outermost one.
    generator_members::NestingGuard level(files);
    if (level.TooDeep())
        return 0.0;
    if (counter < pollPeriod) {
        ++counter;
    } else {
        r6600::FILETIME time = 0;
        utils::get_file_local_time(path, time);
        if (time != fileTime) {
            Reload(level.TakeLoad());
            // Stored even when loading failed, so a broken file is tried again only after its time
            // changes.
            fileTime = time;
        }
        counter = 0;
    }
    return loaded ? loaded->Next() : 0.0;
}

void GeneratorFromFile::Reload(bool allowed) {
    // Dropped first: after a failure the generator yields 0 and not the previous signal.
    loaded.reset();
    try {
        try {
            if (!allowed)
                throw utils::UtilsError(L"too many generator files", L"");
            Json::Value content;
            utils::read_json_file_or_throw(path, content, true);
            std::shared_ptr<Generator> made = create_generator(content);
            made->Init(rate, nullptr);
            loaded = std::move(made);
        } catch (const utils::UtilsError& error) {
            // Building the error logs it; the generator stays silent.
            throw utils::UtilsError::Wrap(L"Error while creating generator from file: " + path, L"",
                                          error);
        }
    } catch (const utils::UtilsError&) {
    }
}

void GeneratorFromFile::Write(Json::Value& out) const {
    out["type"] = "from file";
    generator_members::write(out, "path", path);
}

void GeneratorFromFile::Read(const Json::Value& in) {
    read(in, "path", path);
}

// --- from record -----------------------------------------------------------------------------

void GeneratorFromRecord::Init(double, Generator*) {
    // Without a usable record these defaults stay, and a zeroed frame of the default format goes
    // through the same decoding.
    r6600::RecordingFormat format = r6600::default_recording_format();
    bool readable = false;
    bool headerFirst = false;
    r6600::ProjectRecorder record;
    // The name comes from a generator file, which an import may bring: it may only name a
    // record of the recorder folder.
    if (is_plain_name_component(name) &&
        record.Open(app_paths().recorder_dir, name) == r6600::NoError &&
        record.ReopenData() == r6600::NoError &&
        BoardFrameDecoder::CanDecode(record.GetHeader().format)) {
        format = record.GetHeader().format;
        headerFirst = record.HasLeadingFrameHeader();
        readable = true;
    }
    std::vector<uint8_t> frame(static_cast<std::size_t>(format.GetFrameBytes()), 0);
    if (readable &&
        record.ReadData(frame.data(), static_cast<int32_t>(frame.size())) != r6600::NoError)
        std::fill(frame.begin(), frame.end(), uint8_t{0});
    record.Close();

    BoardFrameDecoder decoder;
    if (decoder.Setup(format, headerFirst, false, false) && decoder.DecodeFrame(frame)) {
        int32_t channel = 0;
        // Runs backwards so that the last hit, the lowest enabled position of channelOrder, wins:
        // with positions 1 and 3 enabled it takes position 1. With none enabled, channel 0 stays.
        for (int32_t k = 3; k >= 0; --k) {
            const int32_t c = format.channelOrder[static_cast<std::size_t>(k)];
            if (format.IsAcEnabled(c))
                channel = c;
        }
        const double* samples = decoder.GetChannelSamples(channel);
        const uint32_t available = static_cast<uint32_t>(decoder.GetSamplesPerBlock());
        // sample2 is exclusive and limited to the block: 200 to 5000 in a block of 1000 cuts
        // samples 200 to 999. A start at or past the end cuts nothing.
        const uint32_t end = std::min(sample2, available);
        if (samples != nullptr && sample1 < end)
            cut.insert(cut.end(), samples + sample1, samples + end);
    }
    // Summed in 64 bits, so a large delay cannot wrap it: 800 samples and a delay of 200 give a
    // period of 1000.
    period = cut.size() + uint64_t{delay};
    position = 0;
}

double GeneratorFromRecord::Next() {
    if (cut.empty())
        return 0.0;
    uint64_t i = position;
    // A cut of 3 and a delay of 2 play the three samples, then two zeros, then start over here.
    if (i >= period)
        i = 0;
    position = i + 1;
    return i < cut.size() ? cut[i] : 0.0;
}

void GeneratorFromRecord::Write(Json::Value& out) const {
    out["type"] = "from record";
    generator_members::write(out, "name", name);
    out["sample1"] = sample1;
    out["sample2"] = sample2;
    out["delay"] = delay;
}

void GeneratorFromRecord::Read(const Json::Value& in) {
    read(in, "name", name);
    read(in, "sample1", sample1);
    read(in, "sample2", sample2);
    read(in, "delay", delay);
}
