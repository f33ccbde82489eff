#include <fftw3.h>

#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/dsp/plan_set.h"

namespace platform::detail {
namespace {

// Plans nobody holds that the cache keeps: a measurement started again (the next point of a
// route, a run with changed settings) finds its transforms planned, where planning a
// 65536-point transform anew costs more than transforming a few seconds of its signal. At
// most eight, of 524,288 points together: a plan's tables grow with its length (0.7 MB at
// 65,536 real points, 8 MB at a million), too much to keep many of them unused. A longer
// plan is destroyed when let go.
constexpr std::size_t kIdlePlans = 8;
constexpr std::size_t kIdlePoints = std::size_t{1} << 19;

struct Entry {
    fftw_plan plan = nullptr;
    long holders = 0;
    uint64_t released = 0;  // when the last holder let it go (a count of releases)
};

struct PlanCache {
    std::mutex lock;
    std::map<PlanKey, Entry> entries;
    IdlePlans idle;         // of the entries nobody holds
    uint64_t releases = 0;  // the clock of Entry::released
};

// Deliberately never destroyed: objects destroyed late (statics) still release safely.
PlanCache& cache() {
    static PlanCache* instance = new PlanCache;
    return *instance;
}

bool is_aligned(const double* p) {
    return fftw_alignment_of(const_cast<double*>(p)) == 0;
}

std::intptr_t gap(const double* from, const double* to) {
    return static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(to) -
                                      reinterpret_cast<std::uintptr_t>(from));
}

fftw_plan make_plan(const PlanKey& key, const PlanArrays& a) {
    unsigned flags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;
    if (!key.aligned)
        flags |= FFTW_UNALIGNED;
    const int n = static_cast<int>(key.n);
    if (key.kind == PlanKind::RealForward) {
        return fftw_plan_dft_r2c_1d(n, a.in_re, reinterpret_cast<fftw_complex*>(a.out_re), flags);
    }
    fftw_iodim dim{n, 1, 1};
    return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, a.in_re, a.in_im, a.out_re, a.out_im,
                                    flags);
}

}  // namespace

bool PlanKey::operator<(const PlanKey& o) const {
    return std::tie(kind, n, aligned, in_place, in_gap, out_gap) <
           std::tie(o.kind, o.n, o.aligned, o.in_place, o.in_gap, o.out_gap);
}

PlanKey plan_key(PlanKind kind, std::size_t n, const PlanArrays& a) {
    PlanKey key;
    key.kind = kind;
    key.n = n;
    key.aligned = is_aligned(a.in_re) && is_aligned(a.out_re);
    key.in_place = a.in_re == a.out_re;
    if (kind == PlanKind::ComplexSplit) {
        key.aligned = key.aligned && is_aligned(a.in_im) && is_aligned(a.out_im);
        key.in_place = key.in_place && a.in_im == a.out_im;
        key.in_gap = gap(a.in_re, a.in_im);
        key.out_gap = gap(a.out_re, a.out_im);
    }
    return key;
}

fftw_plan_s* acquire_plan(const PlanKey& key, const PlanArrays& arrays) {
    if (key.n == 0 || key.n > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    PlanCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto found = c.entries.find(key);
    if (found == c.entries.end()) {
        fftw_plan plan = make_plan(key, arrays);
        if (plan == nullptr)
            return nullptr;  // not remembered: a later attempt may succeed
        found = c.entries.emplace(key, Entry{plan, 0, 0}).first;
    } else if (found->second.holders == 0) {
        --c.idle.count;
        c.idle.points -= key.n;
    }
    ++found->second.holders;
    return found->second.plan;
}

void release_plan(const PlanKey& key) {
    PlanCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto found = c.entries.find(key);
    if (found == c.entries.end() || found->second.holders <= 0 || --found->second.holders > 0)
        return;
    const auto drop = [&c](std::map<PlanKey, Entry>::iterator e) {
        fftw_destroy_plan(e->second.plan);
        c.entries.erase(e);
    };
    if (key.n > kIdlePoints) {
        drop(found);
        return;
    }
    found->second.released = ++c.releases;
    ++c.idle.count;
    c.idle.points += key.n;
    // The plans let go longest ago make room.
    while (c.idle.count > kIdlePlans || c.idle.points > kIdlePoints) {
        auto oldest = c.entries.end();
        for (auto e = c.entries.begin(); e != c.entries.end(); ++e) {
            if (e->second.holders == 0 &&
                (oldest == c.entries.end() || e->second.released < oldest->second.released))
                oldest = e;
        }
        if (oldest == c.entries.end())
            break;
        --c.idle.count;
        c.idle.points -= oldest->first.n;
        drop(oldest);
    }
}

IdlePlans idle_plans() {
    PlanCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.idle;
}

fftw_plan_s* PlanSet::Get(PlanKind kind, std::size_t n, const PlanArrays& arrays) {
    const PlanKey key = plan_key(kind, n, arrays);
    for (int i = 0; i < kSlots; ++i)
        if (plans_[i] != nullptr && keys_[i] == key)
            return plans_[i];
    fftw_plan plan = acquire_plan(key, arrays);
    if (plan == nullptr)
        return nullptr;
    const int slot = next_;
    next_ = (next_ + 1) % kSlots;
    if (plans_[slot] != nullptr)
        release_plan(keys_[slot]);
    keys_[slot] = key;
    plans_[slot] = plan;
    return plan;
}

void PlanSet::Clear() {
    for (int i = 0; i < kSlots; ++i) {
        if (plans_[i] != nullptr)
            release_plan(keys_[i]);
        plans_[i] = nullptr;
    }
    next_ = 0;
}

}  // namespace platform::detail
