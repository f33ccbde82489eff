// The unit converter: factor and offset of convertible units, the tolerant identity, the
// strict error's texts, the round trip and the no-value marker.

#include "tools/unit_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/definitions.h"
#include "core/log_sink.h"
#include "system/utils_error.h"

namespace {

// The sink is a plain function without captures, so its lines go to this shared vector. A test has
// to clear it before it installs the sink.
std::vector<std::wstring> g_logged;
void keep_line(int, const std::wstring& line) {
    g_logged.push_back(line);
}

TEST(UnitConverter, FactorOffsetAndWhetherItConverts) {
    struct Case {
        r6600::Unit from, to;
        double factor, offset;
        bool needs;
    };
    // The last two rows give the same result for different reasons: equal units need no
    // conversion, and metre to volt has none. NeedsConversion is false for both, so it cannot tell
    // them apart.
    const Case cases[] = {
        {r6600::kUnitMillimetre, r6600::kUnitMetre, 0.001, 0.0, true},
        {r6600::kUnitCelsius, r6600::kUnitKelvin, 1.0, 273.15, true},
        {r6600::kUnitMetre, r6600::kUnitMetre, 1.0, 0.0, false},
        {r6600::kUnitMetre, r6600::kUnitVolt, 1.0, 0.0, false},  // tolerant: the identity
    };
    for (const Case& c : cases) {
        const r6600::UnitConverter u = make_unit_converter(c.from, c.to, true);
        EXPECT_NEAR(u.factor, c.factor, 1e-15);
        EXPECT_NEAR(u.offset, c.offset, 1e-12);
        EXPECT_EQ(u.NeedsConversion(), c.needs);
        // The tolerance is absolute up to 1 and relative above. With the offset 273.15, a value
        // like 3.3e-7 loses digits in the addition (about 6e-14), which a purely relative limit
        // would reject.
        for (double x : {0.0, 1.0, -17.25, 1.8e5, 3.3e-7})
            EXPECT_NEAR(u.ConvertBack(u.Convert(x)), x, 1e-12 * std::max(1.0, std::abs(x)));
        // The no-value marker is no number: it stays the marker both ways.
        EXPECT_TRUE(r6600::is_invalid(u.Convert(r6600::invalid_double())));
        EXPECT_TRUE(r6600::is_invalid(u.ConvertBack(r6600::invalid_double())));
    }
    const r6600::UnitConverter k = make_unit_converter(r6600::kUnitCelsius, r6600::kUnitKelvin, false);
    EXPECT_DOUBLE_EQ(k.Convert(20.0), 293.15);
    EXPECT_EQ(k.SourceText(), r6600::kUnitCelsius.GetText());
    EXPECT_EQ(k.TargetText(), r6600::kUnitKelvin.GetText());
}

TEST(UnitConverter, StrictFailureCarriesBothTexts) {
    g_logged.clear();
    // The previous sink is put back after the catch. ADD_FAILURE does not leave the test, so that
    // also happens when no exception comes.
    const utils::LogSink previous = utils::set_log_sink(keep_line);
    try {
        make_unit_converter(r6600::kUnitMetre, r6600::kUnitVolt, false);
        ADD_FAILURE() << "no exception";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Join(L"|"), L"Error while converting units: m, V");
    }
    utils::set_log_sink(previous);
    // The log holds the exception's text exactly once.
    EXPECT_EQ(g_logged, std::vector<std::wstring>{L"Error while converting units: m, V"});
}

TEST(UnitConverter, NothingConvertsBackThroughAZeroFactor) {
    r6600::UnitConverter u = make_unit_converter(r6600::kUnitMetre, r6600::kUnitMetre, true);
    // Converting back divides by the factor. With 0 the result must be the no-value marker and not
    // an infinity that later code would take for a number.
    u.factor = 0.0;
    EXPECT_TRUE(r6600::is_invalid(u.ConvertBack(5.0)));
}

}  // namespace
