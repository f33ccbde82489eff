// The online unit's queue and save-regulator settings as the engine reads them at its set-up:
// "online.cfg" (OnlineQueueCfg::Load: sections "Queue" and "Regulator") and the project's
// "regulators_<project>.cfg" (loadIds: one entry per section header, its ids and its keys
// over the defaults), both hand-edited; then the regulators' look-ups (Find by id and the
// unit thresholds of "abs" and "min"). The input holds the two files, cut at a separator
// line; an empty piece is an empty file.
//
// Promises checked: every id of an entry finds the settings of the first entry holding it;
// the queue values saved into the file read back the same; a threshold is a number.

#include <cmath>
#include <string>

#include "core/unit.h"
#include "fuzz_target.h"
#include "online/online_queue_cfg.h"
#include "online/online_regulator.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n--8<--\n";
constexpr char kOnlineName[] = "online.cfg";
constexpr char kRegulatorsName[] = "regulators_demo.cfg";

void check_thresholds(const RegulatorCfg& cfg) {
    for (const Unit* unit : {static_cast<const Unit*>(nullptr), &kUnitMmPerS, &kUnitMicrometre,
                             &kUnitGAcceleration, &kUnitRpm}) {
        fuzz_check(!std::isnan(online::OnlineRegulator::UnitThreshold(unit, cfg.abs)) &&
                       !std::isnan(online::OnlineRegulator::UnitThreshold(unit, cfg.min)),
                   "a threshold is not a number");
    }
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("defaults", join_parts({"[Queue]\r\nuse queue=2\r\noptimal packet=1000\r\n"
                                    "memory packets = 4\r\nfile packets=+7\r\n"
                                    "reporting interval [sec]=60\r\n"
                                    "[Regulator]\r\nall readings=1\r\nadaptive=0\r\n"
                                    "statics interval save=3600 s\r\nn max rel=1.5e-1\r\n"
                                    "rel=0.1,0.2\r\nabs=mm/s,0.5;g,1\r\nmin=\r\n",
                                    "[12,13]\r\nmin interval [sec]=60\r\nlog=2\r\n"
                                    "[x, 7]\r\nabs=\xC2\xB5m,3\r\n[]\r\n; comment [5]\r\n"},
                                   kSeparator));
    out.Add("limits", join_parts({"[Queue]\r\nuse queue=-1\r\noptimal packet=2147483648\r\n"
                                  "[Regulator]\r\nstatics interval save=-9223372036854775808\r\n"
                                  "min interval [sec]=9223372036854775807\r\n"
                                  "n min rel=1e999\r\nsigns rel=-.5e-3x\r\n",
                                  "[2147483647,-2147483648,99999999999]\r\nlog=4294967296\r\n"},
                                 kSeparator));
    out.Add("utf16", join_parts({utf16le_bytes(L"[Regulator]\r\nabs=\u00b5m,7;mm/s,2\r\n", true),
                                 utf16le_bytes(L"[1]\r\nrel=0.3\r\n", true)},
                                kSeparator));
    out.Add("long-line", join_parts({"", "[" + std::string(1100, '1') + "]\r\n"}, kSeparator));
    for (const char* token : {kSeparator, "[", "]", "=", ",", ";", "\r\n", "Queue", "Regulator",
                              "use queue", "min interval [sec]", "statics interval save", "abs",
                              "min", "rel", "mm/s", "\xC2\xB5m", "e-", "9223372036854775807"})
        out.Token(token);
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 2);
    const std::wstring online = scratch_file(kOnlineName, parts[0]);
    const std::wstring regulators = scratch_file(kRegulatorsName, parts[1]);

    OnlineQueueCfg cfg;
    cfg.Load(online);
    cfg.loadIds(regulators);
    check_thresholds(cfg.GetDefault());
    for (const OnlineQueueCfg::Entry& entry : cfg.GetEntries()) {
        check_thresholds(entry.cfg);
        for (int32_t id : entry.ids) {
            const OnlineQueueCfg::Entry* first = nullptr;
            for (const OnlineQueueCfg::Entry& candidate : cfg.GetEntries()) {
                for (int32_t held : candidate.ids)
                    first = first == nullptr && held == id ? &candidate : first;
            }
            fuzz_check(&cfg.Find(id) == &first->cfg, "an id finds another entry's settings");
        }
    }

    if (cfg.Save(online)) {
        OnlineQueueCfg reread;
        reread.Load(online);
        fuzz_check(reread.GetUseQueue() == cfg.GetUseQueue() &&
                       reread.GetOptimalPacket() == cfg.GetOptimalPacket() &&
                       reread.GetMemoryPackets() == cfg.GetMemoryPackets() &&
                       reread.GetFilePackets() == cfg.GetFilePackets() &&
                       reread.GetReportingInterval() == cfg.GetReportingInterval(),
                   "saved queue values read back otherwise");
    }
}

}  // namespace r6600::fuzz
