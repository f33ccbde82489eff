#pragma once
// The diagnosis graphs' world: the graph tests' harness with built font tables and level
// bars in known colours, and python3 packing of result records.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphs/display_icon.h"
#include "spectrum_graph_fixture.h"
#include "support/test_support.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"

namespace test {

inline gfx::Colour level_colour(int i) {
    return gfx::Colour(uint8_t(100 + i), 200, 0);
}
inline constexpr gfx::Colour kLevelShade{60, 60, 61};

class DiagnosisGraphTest : public SpectrumGraphTest {
  protected:
    void SetUp() override {
        SpectrumGraphTest::SetUp();
        FontTableNormal().Build(L"DejaVu Sans", 400);
        FontTableBold().Build(L"DejaVu Sans", 700);
        DrawingStyle& s = drawing_style();
        for (int i = 0; i < 20; ++i)
            s.LevelBrushes[size_t(i)] = gfx::Brush::Create(level_colour(i));
        s.GraphShadeBrush = gfx::Brush::Create(kLevelShade);
    }
    void TearDown() override {
        FontTableNormal() = gfx::FontTable();
        FontTableBold() = gfx::FontTable();
        SpectrumGraphTest::TearDown();
    }

    // The bytes python3 prints as hex for the expression (a bytes value), or nothing
    // without python3.
    static std::optional<std::vector<uint8_t>> packed(const std::string& expression) {
        const auto out = python_output("import struct\nprint(" + expression + ".hex())\n");
        if (!out)
            return std::nullopt;
        std::vector<uint8_t> bytes;
        const std::string hex = out->substr(0, out->find('\n'));
        if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
            ADD_FAILURE() << "python3: " << *out;
            return bytes;
        }
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }

    // How many of the bar's 20 bars show a level colour at their bottom-left pixel.
    static int lit_bars(const gfx::Image& image, const DisplayIconBars& bar) {
        int lit = 0;
        for (int i = 0; i < 20; ++i) {
            const gfx::Rect r = bar.BarRect(i);
            if (image.GetPixel(r.left, r.bottom - 1) == level_colour(i))
                ++lit;
        }
        return lit;
    }
};

}  // namespace test
