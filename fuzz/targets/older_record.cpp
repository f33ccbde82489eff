// An older single-file record as the recorder module converts it when it finds one
// (RecConverter::Run on "<directory>/rec"): the older header, the search for the first board
// header, the frames copied and their preview rows computed; then the converted folder
// opened by the record player. The input is the older file.
//
// Promises checked: the run ends in 0 or 22; after 0 the older bytes are kept whole as the
// backup, and the folder holds whole frames and one preview row per frame and opens in the
// player with that many frames; after 22 the older file is untouched and no backup is made.

#include <string>

#include "core/filesystem.h"
#include "core/paths.h"
#include "engine/rec_converter.h"
#include "acquisition/records/record_player.h"
#include "fuzz_target.h"
#include "storage/le_bytes.h"
#include "storage/recorder_header.h"

namespace r6600::fuzz {

namespace {

constexpr char kFolder[] = "records";
constexpr char kOlder[] = "records/rec";
constexpr char kBackup[] = "records/rec_back01";

// An older file: the header of the version with AC inputs 0 and 2 on, then `frames` frames
// of a 1024-row block with the board header in front.
std::string older_file(int32_t version, int frames, bool tacho) {
    const int32_t headerBytes = RecConverter::OlderHeaderBytes(version);
    std::string header(static_cast<std::size_t>(headerBytes), '\0');
    auto* h = reinterpret_cast<uint8_t*>(header.data());
    store_le<int32_t>(h, version);
    for (int c = 0; c < 4; ++c) {
        h[4 + c] = c % 2 == 0 ? 1 : 0;
        uint8_t* sensor = h + 8 + 21 * c;
        store_le<int32_t>(sensor, 7);
        sensor[4] = 1;
        store_le<float>(sensor + 5, 100.0f);
        store_le<int32_t>(sensor + 9, 8);
        store_le<int32_t>(sensor + 13, 4);
        store_le<float>(h + 92 + 4 * c, 1.0f);
    }
    h[108] = tacho ? 1 : 0;
    store_le<double>(h + 109, 2.5);
    store_le<int32_t>(h + 117, 2);
    store_le<float>(h + 121, 1.0f);
    store_le<float>(h + 125, 1.0f);
    store_le<float>(h + 129, 3.0f);
    if (version != 2)
        store_le<uint64_t>(h + 146, 133000000000000000ull);
    std::string out = header.substr(0, static_cast<std::size_t>(RecConverter::OlderFramesStart(version)));
    for (int n = 0; n < frames; ++n) {
        std::string head = "KT7";
        head += static_cast<char>(n);
        head.append(11, '\0');
        uint8_t x = 0;
        for (char b : head)
            x ^= static_cast<uint8_t>(b);
        head += static_cast<char>(x);
        out += head;
        for (int g = 0; g < 1024; ++g) {
            for (int i = 0; i < 8 * 2; ++i) {
                const uint32_t code = static_cast<uint32_t>((g * 8 + i) * 4099) & 0xFFFFFF;
                out += static_cast<char>(code);
                out += static_cast<char>(code >> 8);
                out += static_cast<char>(code >> 16);
            }
            out += static_cast<char>(g % 3 == 0 ? 0x11 : 0);
        }
    }
    if (out.size() < header.size())
        out.resize(header.size(), '\0');
    return out;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("version2", older_file(2, 1, false));
    out.Add("version3-tacho", older_file(3, 2, true));
    out.Add("version4-none", older_file(4, 0, false));
    std::string cut = older_file(3, 1, false);
    out.Add("cut-frame", cut.substr(0, cut.size() - 100));
    out.Add("version5", LeBytes().i32(5).raw(std::string(1020, '\0')).str());
    out.Add("short", LeBytes().i32(3).str());
    out.Token("KT7");
}

void Input(Bytes data) {
    const std::wstring directory = scratch_folder(kFolder);
    (void)scratch_file(kOlder, data);
    RecConverter converter(directory, L"rec", nullptr);
    const Ret result = converter.Run();
    fuzz_check(result == NoError || result == Conversion, "a conversion ends in another code");
    const std::string original(data.begin(), data.end());
    if (result != NoError) {
        fuzz_check(scratch_file_bytes(kOlder) == original, "a refused record is changed");
        fuzz_check(!path_exists(scratch_file_path(kBackup)), "a refused record has a backup");
        return;
    }
    fuzz_check(scratch_file_bytes(kBackup) == original, "a converted record is not kept whole");
    RecorderHeader header;
    fuzz_check(read_recorder_header(directory, L"rec", header) == NoError,
               "a converted folder has no header");
    const RecordingFormat& format = header.format;
    const uint64_t frames = scratch_file_bytes("records/rec/data").size();
    const uint64_t rows = scratch_file_bytes("records/rec/preview").size();
    fuzz_check(frames % static_cast<uint64_t>(format.GetFrameBytes()) == 0,
               "a converted folder holds part of a frame");
    fuzz_check(rows == frames / static_cast<uint64_t>(format.GetFrameBytes()) *
                           static_cast<uint64_t>(format.GetPreviewBytes()),
               "a converted folder has another number of preview rows");
    records::RecordPlayer player;
    if (frames > 0) {
        fuzz_check(player.Open(directory, L"rec", false), "the player does not open a converted folder");
        fuzz_check(static_cast<uint64_t>(player.GetFrameCount()) ==
                       frames / static_cast<uint64_t>(format.GetFrameBytes()),
                   "the player counts other frames");
    }
}

}  // namespace r6600::fuzz
