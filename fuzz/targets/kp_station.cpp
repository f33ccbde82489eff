// The calibration engine's two readers of key-path text: the packets a remote calibration
// station sends on the serial link (cut at ";" as the link thread takes them, the payload
// of each "s" packet applied to the link's configuration: PacketPayload, ApplyConfigPayload)
// and the module's settings file "calib.cfg" (the text lines, their sections "[connection]",
// "[device]", "[output]" and "[kt7]", each read into its record as the module loads the
// file). The first input byte picks the reader; the rest is the bytes.
//
// Promises checked: a configuration that was read writes key-path items that read back into
// a configuration writing the same items.

#include <string>
#include <vector>

#include "engine/remote/kp_records.h"
#include "fuzz_target.h"
#include "system/text_helpers.h"
#include "system/text_lines.h"
#include "system/value_text_conversions.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "calib.cfg";
// What the link keeps of a station that never ends its packet.
constexpr std::size_t kMaxPacket = 4096;

template <typename Record>
KeyValueLines written(const Record& record) {
    KeyValueLines lines;
    WriteRecord(lines, L"", L"=", record);
    return lines;
}

template <typename Record>
void check_reads_back(const Record& record) {
    const KeyValueLines first = written(record);
    Record reread;
    ReadRecord(ParseItems(first, L"="), L"", reread);
    fuzz_check(written(reread) == first, "a record read back writes other items");
}

void station_packets(std::string_view bytes) {
    KpConfig config;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(';');
        if (end == std::string_view::npos || end >= kMaxPacket)
            break;
        const std::string_view packet = bytes.substr(0, end + 1);
        bytes.remove_prefix(end + 1);
        if (packet[0] == 's')
            ApplyConfigPayload(PacketPayload(packet), config);
    }
    check_reads_back(config);
    // The items as a station would send them back.
    std::wstring items;
    for (const std::wstring& line : written(config))
        items += (items.empty() ? L"" : L",") + line;
    std::string payload;
    utils::wide_to_utf8_string(items, payload);
    KpConfig echoed;
    ApplyConfigPayload(PacketPayload(BuildPacket('s', payload)), echoed);
    fuzz_check(written(echoed) == written(config), "a configuration sent back reads otherwise");
}

void settings_file(Bytes file) {
    std::vector<std::wstring> lines;
    if (!ReadTextLines(scratch_file(kFileName, file), lines))
        return;
    for (std::wstring& line : lines)
        line = utils::trim(line);
    const SectionMap map = GroupSections(lines);
    auto section = [&map](const wchar_t* name) { return ParseItems(SectionLines(map, name), L"="); };
    KpConnection connection;
    KpConfig config;
    ReadRecord(section(L"[connection]"), L"", connection);
    ReadRecord(section(L"[device]"), L"", config.meas);
    ReadRecord(section(L"[output]"), L"", config.output);
    ReadRecord(section(L"[kt7]"), L"", config.kt7);
    check_reads_back(connection);
    check_reads_back(config.meas);
    check_reads_back(config.output);
    check_reads_back(config.kt7);
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("packets", "\0"s + "v;s:meas.board.fsc=65536,meas.board.icp=1,meas.sensor.file= s.txt ,"
                             "output.value=1.5e3,kt7.csvPath=out.csv;g;X;n;x;");
    out.Add("packet-odd", "\0"s + "s:meas.board.channel=300,meas.proc.measLen=-1,output.tolerance=1e999,"
                                "meas.board.fsc=99999999999,,=,meas.filters.hp=0x10;s;s:;");
    KpConfig config;
    KpConnection connection;
    connection.descriptor = "FT232R USB UART";
    connection.baud = 115200;
    std::string file;
    for (const auto& [header, lines] :
         {std::pair{L"[connection]", written(connection)}, std::pair{L"[device]", written(config.meas)},
          std::pair{L"[output]", written(config.output)}, std::pair{L"[kt7]", written(config.kt7)}}) {
        std::wstring text = std::wstring(header) + L"\r\n";
        for (const std::wstring& line : lines)
            text += L"  " + line + L"\r\n";
        std::string bytes;
        utils::wide_to_utf8_string(text, bytes);
        file += bytes;
    }
    out.Add("settings", "\1"s + file);
    out.Add("settings-utf16", "\1"s + utf16le_bytes(L"[kt7]\r\ncsvPath=\u00e9t\u00e9.csv\r\nview=1\r\n", true));
    for (const char* token : {";", ":", ",", "=", "s:", "meas.", "board.", "sensor.", "filters.",
                              "proc.", "output.", "kt7.", "[connection]", "[device]", "[output]",
                              "[kt7]", "\r\n", "1e308", "-2147483649", "4294967296"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.empty())
        return;
    const Bytes rest = data.subspan(1);
    if ((data[0] & 1) == 0)
        station_packets(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    else
        settings_file(rest);
}

}  // namespace r6600::fuzz
