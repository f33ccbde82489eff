#include "texts/unit_factors.h"

#include <mutex>

#include "core/unit.h"
#include "texts/value_settings.h"

namespace {

// The factor and name of one setting, looked up again only when its code changes.
class UnitFactorCache {
  public:
    struct Entry {
        double factor = 1.0;
        std::wstring name = L"Hz";
    };

    Entry Get(int32_t code) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_ || code != code_) {
            code_ = code;
            valid_ = true;
            const r6600::UnitRow& row = r6600::frequency_unit_row(code);
            entry_.factor = row.scale;
            entry_.name = row.displaySymbol;
        }
        return entry_;
    }

  private:
    std::mutex mutex_;
    bool valid_ = false;
    int32_t code_ = 0;
    Entry entry_;
};

UnitFactorCache& frequency_cache() {
    static UnitFactorCache cache;
    return cache;
}

UnitFactorCache& speed_cache() {
    static UnitFactorCache cache;
    return cache;
}

}  // namespace

double FreqUnitFactor() {
    return frequency_cache().Get(texts::frequency_unit_code()).factor;
}

std::wstring FreqUnitName() {
    return frequency_cache().Get(texts::frequency_unit_code()).name;
}

double SpeedUnitFactor() {
    return speed_cache().Get(texts::speed_unit_code()).factor;
}

std::wstring SpeedUnitName() {
    return speed_cache().Get(texts::speed_unit_code()).name;
}
