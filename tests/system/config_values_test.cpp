// Typed values of Tools::Config: the number, flag and index readers, the writers' text
// forms, and the removal of keys and sections.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "system/config.h"
#include "test_files.h"

namespace {

using test::TempDir;

constexpr wchar_t kS[] = L"s";
constexpr wchar_t kK[] = L"k";

// One stored text, the reader applied to it and the result it must give; "default" when
// the reader's default comes back.
struct ReaderCase {
    std::wstring stored;
    std::function<std::string(const Tools::Config&)> read;
    std::string expected;
};

std::string flag(const Tools::Config& c) {
    const bool with_true = c.GetBool(kS, kK, true);
    const bool with_false = c.GetBool(kS, kK, false);
    if (with_true != with_false)
        return "default";
    return with_true ? "true" : "false";
}

template <typename T>
std::function<std::string(const Tools::Config&)> number(
    T (Tools::Config::*reader)(const std::wstring&, const std::wstring&, T) const, T def) {
    return [reader, def](const Tools::Config& c) {
        const T value = (c.*reader)(kS, kK, def);
        return value == def ? std::string("default") : fmt::format("{}", value);
    };
}

TEST(ConfigValues, ReadersFollowTheClassicStreamRules) {
    using C = Tools::Config;
    const auto i32 = number<int32_t>(&C::GetInt, -7);
    const auto u32 = number<uint32_t>(&C::GetUInt, 7);
    const auto byte = number<uint8_t>(&C::GetByte, 7);
    const auto u16 = number<uint16_t>(&C::GetUShort, 7);
    const auto index = number<uint32_t>(&C::GetIndex, 7);
    const auto dbl = number<double>(&C::GetDouble, -7.0);
    const auto flt = number<float>(&C::GetFloat, -7.0f);
    const std::vector<ReaderCase> cases = {
        {L"TRUE", flag, "true"},
        {L"On", flag, "true"},
        {L"1", flag, "true"},
        {L"oFF", flag, "false"},
        {L"0", flag, "false"},
        {L" true", flag, "true"},  // stored as the file gives it back: without end blanks
        {L"yes", flag, "default"},
        {L"", flag, "default"},
        {L"0x10", i32, "0"},
        {L"12abc", i32, "12"},
        {L"abc", i32, "default"},
        {L"  -5", i32, "-5"},
        {L"+3", i32, "3"},
        {L"-2147483648", i32, "-2147483648"},
        {L"2147483648", i32, "default"},
        {L"4294967296", i32, "default"},
        {L"-", i32, "default"},
        {L"-1", u32, "4294967295"},  // unsigned readers wrap
        {L"4294967296", u32, "default"},
        {L"300", byte, "44"},
        {L"-1", byte, "255"},
        {L"65536", u16, "default"},
        {L"-1", u16, "65535"},
        {L"40", index, "31"},
        {L"5", index, "5"},
        {L"-", index, "default"},
        {L"1.5e3x", dbl, "1500"},
        {L"1e", dbl, "1"},
        {L".5", dbl, "0.5"},
        {L"-2.25", dbl, "-2.25"},
        {L"inf", dbl, "default"},
        {L"nan", dbl, "default"},
        {L"0x1p3", dbl, "0"},
        {L"1e400", dbl, "default"},
        {L"1e39", flt, "default"},
        {L"0.100000", flt, "0.1"},
    };
    for (const ReaderCase& c : cases) {
        Tools::Config config(L"");
        config.SetValue(kS, kK, c.stored);
        EXPECT_EQ(c.read(config), c.expected)
            << "stored \"" << std::string(c.stored.begin(), c.stored.end()) << "\"";
    }
    Tools::Config empty(L"");
    EXPECT_EQ(i32(empty), "default");  // a missing key
}

TEST(ConfigValues, WritersUseFixedSixDecimalsAndOneZeroFlags) {
    Tools::Config config(L"");
    config.SelectSection(kS);
    config.SaveFloat(L"a", 0.1f);
    config.SaveFloat(L"b", 1e-7f);
    config.SaveBool(L"c", true);
    config.SaveBool(L"d", false);
    config.SaveByte(L"e", 200);
    config.SaveInt(L"f", -12);
    config.SetUInt(kS, L"g", 4294967295u);
    config.SetDouble(kS, L"h", -2.5);
    EXPECT_EQ(config.GetValue(kS, L"a", L"?"), L"0.100000");
    EXPECT_EQ(config.GetValue(kS, L"b", L"?"), L"0.000000");
    EXPECT_EQ(config.GetFloat(kS, L"b", 5.0f), 0.0f);
    EXPECT_EQ(config.GetValue(kS, L"c", L"?"), L"1");
    EXPECT_EQ(config.GetValue(kS, L"d", L"?"), L"0");
    EXPECT_EQ(config.GetValue(kS, L"e", L"?"), L"200");
    EXPECT_EQ(config.GetValue(kS, L"f", L"?"), L"-12");
    EXPECT_EQ(config.GetValue(kS, L"g", L"?"), L"4294967295");
    EXPECT_EQ(config.GetValue(kS, L"h", L"?"), L"-2.500000");

    // The largest float ("no angle") prints as a 39-digit number and reads back exactly.
    config.SaveFloat(L"max", FLT_MAX);
    const std::wstring text = config.GetValue(kS, L"max", L"");
    EXPECT_EQ(text, L"340282346638528859811704183484516925440.000000");
    EXPECT_EQ(config.GetFloat(kS, L"max", 0.0f), FLT_MAX);
    float loaded = 0.0f;
    config.LoadFloat(L"max", loaded);
    EXPECT_EQ(loaded, FLT_MAX);
}

TEST(ConfigValues, SelectedSectionLoadsKeepTheVariableWhenTheKeyIsUnusable) {
    Tools::Config config(L"");
    config.SetValue(L"t", L"n", L"x12");
    config.SetValue(L"t", L"b", L"maybe");
    config.SetValue(L"t", L"text", L"");
    config.DiscardChanges();
    config.SelectSection(L"t");
    int32_t n = 9;
    bool b = true;
    std::wstring text = L"old";
    std::wstring missing = L"kept";
    config.LoadInt(L"n", n);
    config.LoadBool(L"b", b);
    config.LoadText(L"text", text);
    config.LoadText(L"none", missing);
    EXPECT_EQ(n, 9);
    EXPECT_TRUE(b);
    EXPECT_EQ(text, L"");  // a stored empty text is a value
    EXPECT_EQ(missing, L"kept");
    EXPECT_FALSE(config.IsDirty());  // readers never change the model
}

// The selected-section writers store the written forms, reading them back through the
// selected-section readers gives the values, and rewriting a stored text changes nothing.
TEST(ConfigValues, SelectedSectionWritersAndReadersRoundTrip) {
    Tools::Config config(L"");
    config.SelectSection(L"u");
    config.SaveUShort(L"port", 65535);
    config.SaveDouble(L"gain", -2.5);
    config.SaveText(L"name", L"Pump 1; A=B");
    config.SaveByte(L"level", 7);
    config.SetUInt(L"u", L"count", 4000000000u);
    EXPECT_EQ(config.GetValue(L"u", L"port", L"?"), L"65535");
    EXPECT_EQ(config.GetValue(L"u", L"gain", L"?"), L"-2.500000");
    EXPECT_EQ(config.GetValue(L"u", L"name", L"?"), L"Pump 1; A=B");

    uint16_t port = 0;
    double gain = 0.0;
    std::wstring name;
    uint8_t level = 0;
    uint32_t count = 0;
    config.LoadUShort(L"port", port);
    config.LoadDouble(L"gain", gain);
    config.LoadText(L"name", name);
    config.LoadByte(L"level", level);
    config.LoadUInt(L"count", count);
    EXPECT_EQ(port, 65535);
    EXPECT_EQ(gain, -2.5);
    EXPECT_EQ(name, L"Pump 1; A=B");
    EXPECT_EQ(level, 7);
    EXPECT_EQ(count, 4000000000u);

    config.DiscardChanges();
    config.SaveUShort(L"port", 65535);
    config.SaveDouble(L"gain", -2.5);
    config.SaveText(L"name", L"Pump 1; A=B");
    EXPECT_FALSE(config.IsDirty());
    config.SaveText(L"name", L"Pump 2");
    EXPECT_TRUE(config.IsDirty());

    // Missing or unreadable keys keep each variable as it was.
    config.SetValue(L"u", L"bad", L"x1");
    config.SelectSection(L"u");
    for (const wchar_t* key : {L"bad", L"missing"}) {
        uint16_t p = 12;
        double g = 0.25;
        uint8_t l = 3;
        uint32_t c = 9;
        config.LoadUShort(key, p);
        config.LoadDouble(key, g);
        config.LoadByte(key, l);
        config.LoadUInt(key, c);
        EXPECT_EQ(p, 12);
        EXPECT_EQ(g, 0.25);
        EXPECT_EQ(l, 3);
        EXPECT_EQ(c, 9u);
    }
}

TEST(ConfigValues, RemovedKeysAndSectionsLeaveTheFileToo) {
    TempDir dir;
    const std::wstring path = dir.Wide("r.cfg");
    {
        Tools::Config config(path);
        config.SetValue(L"a", L"1", L"x");
        config.SetValue(L"a", L"2", L"y");
        config.SetValue(L"a", L"3", L"z");
        config.SetValue(L"b", L"k", L"v");
        config.SetValue(L"c", L"k", L"w");
        config.Save();
    }
    Tools::Config config(path);
    config.RemoveKey(L"a", L"missing");
    config.RemoveSection(L"missing");
    EXPECT_FALSE(config.IsDirty());
    config.RemoveKey(L"a", L"2");
    config.RemoveSection(L"b");
    EXPECT_TRUE(config.IsDirty());
    EXPECT_EQ(config.GetKeyNames(L"a"), (std::vector<std::wstring>{L"1", L"3"}));
    EXPECT_EQ(config.GetSectionNames(), (std::vector<std::wstring>{L"a", L"c"}));
    // The key index still finds the keys that moved.
    EXPECT_EQ(config.GetValue(L"a", L"3", L""), L"z");
    EXPECT_EQ(config.GetValue(L"c", L"k", L""), L"w");
    config.SetValue(L"a", L"4", L"n");
    config.Save();
    EXPECT_EQ(test::run_python(R"(
import sys
t = open(sys.argv[1], 'rb').read()[2:].decode('utf-16-le')
print(t.replace('\r\n', '|'))
)",
                               dir / "r.cfg"),
              "[a]|1=x|3=z|4=n|[c]|k=w|");
}

}  // namespace
