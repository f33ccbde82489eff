// The trigger marks of the filtered stages: delayed by a stage's group delay, thinned to its
// rate, shared between stages of the same delay and rate.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/filter_stage_info.h"
#include "dsp/trigger_mark_registry.h"

namespace {

constexpr int32_t kBlock = 1024;

// The delay counts samples at the full rate, before thinning. The length counts samples after it,
// so callers pass kBlock / down.
FilterStageInfo stage_of(int32_t delay, int32_t down, int32_t length) {
    FilterStageInfo stage;
    stage.delay = delay;
    stage.down = down;
    stage.length = length;
    return stage;
}

// The two mark arrays of a block, where a nonzero byte is a mark and its value is carried along.
// Setup receives the raw pointers, so the vectors must keep their size while a registry uses them;
// Clear overwrites them in place for that reason.
struct Tracks {
    std::vector<uint8_t> a = std::vector<uint8_t>(kBlock, 0);
    std::vector<uint8_t> b = std::vector<uint8_t>(kBlock, 0);
    void Clear() {
        std::fill(a.begin(), a.end(), 0);
        std::fill(b.begin(), b.end(), 0);
    }
};

// Returns the positions of the nonzero marks and ignores their values, so tests that care about a
// value check it separately.
std::vector<int32_t> marked(const uint8_t* marks, int32_t n) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < n; ++i)
        if (marks[i] != 0)
            at.push_back(i);
    return at;
}

TEST(TriggerMarkRegistry, DelayLinesCarryMarksIntoTheNextBlock) {
    Tracks tracks;
    TriggerMarkRegistry registry;
    registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);

    // Delay 0 and down 1: the block's own arrays.
    const auto direct = registry.GetConnector(stage_of(0, 1, kBlock));
    EXPECT_EQ(direct->marks_a, tracks.a.data());
    EXPECT_EQ(direct->marks_b, tracks.b.data());
    EXPECT_EQ(direct->length, kBlock);

    // The connector is fetched once, and its arrays are read again after each Update.
    const auto delayed = registry.GetConnector(stage_of(43, 1, kBlock));
    tracks.a[10] = 1;
    tracks.a[1000] = 1;
    tracks.b[1023] = 3;
    // Of the marks in a, 10 + 43 = 53 falls into this block, while 1000 + 43 = 1043 lies beyond
    // 1024 and must wait. So must the mark in b, at 1023 + 43 = 1066.
    registry.Update();
    EXPECT_EQ(marked(delayed->marks_a, kBlock), (std::vector<int32_t>{53}));
    EXPECT_TRUE(marked(delayed->marks_b, kBlock).empty());
    // Without clearing, the next Update would take the same marks in again and 53 would show up a
    // second time. What remains is the carried part: 1043 - 1024 = 19 and 1066 - 1024 = 42.
    tracks.Clear();
    registry.Update();
    EXPECT_EQ(marked(delayed->marks_a, kBlock), (std::vector<int32_t>{19}));
    EXPECT_EQ(marked(delayed->marks_b, kBlock), (std::vector<int32_t>{42}));
    EXPECT_EQ(delayed->marks_b[42], 3);

    // A delay longer than the block moves overlapping regions: a mark comes out two blocks
    // later at the right place.
    registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);
    const auto long_delay = registry.GetConnector(stage_of(1500, 1, kBlock));
    tracks.a[700] = 1;
    registry.Update();
    tracks.Clear();
    registry.Update();
    EXPECT_TRUE(marked(long_delay->marks_a, kBlock).empty());
    registry.Update();
    // The mark is due at 700 + 1500 = 2200. The second block ends at 2047, so it was empty, and
    // the third starts at 2048, which puts the mark at 152.
    EXPECT_EQ(marked(long_delay->marks_a, kBlock), (std::vector<int32_t>{700 + 1500 - 2 * kBlock}));
}

TEST(TriggerMarkRegistry, DecimatorsKeepTheFirstMarkOfEachGroup) {
    Tracks tracks;
    TriggerMarkRegistry registry;
    registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);
    const auto by4 = registry.GetConnector(stage_of(0, 4, kBlock / 4));
    EXPECT_EQ(by4->length, kBlock / 4);
    // Samples 4 and 6 both belong to group 1 (4 to 7), and the earlier value 2 wins over the later
    // 1. Sample 13 belongs to group 3 (12 to 15).
    tracks.a[4] = 2;
    tracks.a[6] = 1;
    tracks.a[13] = 1;
    registry.Update();
    EXPECT_EQ(marked(by4->marks_a, kBlock / 4), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(by4->marks_a[1], 2);

    // Delay, then decimation: the decimator reads this cycle's delayed marks.
    const auto delayed_by4 = registry.GetConnector(stage_of(43, 4, kBlock / 4));
    tracks.Clear();
    tracks.b[10] = 1;  // delayed to 53, group 13
    registry.Update();
    EXPECT_EQ(marked(delayed_by4->marks_b, kBlock / 4), (std::vector<int32_t>{13}));
}

TEST(TriggerMarkRegistry, DecimatorsMatchThePlainFirstMarkOfEachGroup) {
    // Sparse and dense marks of several values, for factors below, at and above a word, and
    // one that leaves samples beyond the last whole group.
    for (const int32_t down : {2, 3, 4, 8, 16, 64}) {
        for (const int32_t every : {1, 3, 37, 500}) {
            Tracks tracks;
            TriggerMarkRegistry registry;
            registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);
            // Integer division counts whole groups only: for a factor of 3 there are 341 groups
            // over 1023 samples, and the last sample belongs to none.
            const int32_t m = kBlock / down;
            const auto connector = registry.GetConnector(stage_of(0, down, m));
            for (int32_t i = 0; i < kBlock; ++i) {
                // A repeatable scatter without a random generator: the unsigned product wraps, and
                // its top bits decide. Top four bits below 9 let 9 of 16 patterns through, and
                // those leave 0, 1 or 2 in the top two bits, so the marks take the values 1 to 3.
                const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
                if (i % every == 0 && (h >> 28) < 9)
                    tracks.a[static_cast<std::size_t>(i)] = static_cast<uint8_t>(1 + (h >> 30));
            }
            registry.Update();
            for (int32_t j = 0; j < m; ++j) {
                uint8_t first = 0;
                // The reference result: the scan of a group ends at its first nonzero mark, and a
                // group without marks stays 0.
                for (int32_t k = 0; k < down && first == 0; ++k)
                    first = tracks.a[static_cast<std::size_t>(j * down + k)];
                ASSERT_EQ(connector->marks_a[j], first) << down << " " << every << " " << j;
            }
        }
    }
}

TEST(TriggerMarkRegistry, SharesLinesDecimatorsAndConnectorsAndKeepsTheLargestDelay) {
    Tracks tracks;
    TriggerMarkRegistry registry;
    registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);
    const auto first = registry.GetConnector(stage_of(43, 2, kBlock / 2));
    const auto same = registry.GetConnector(stage_of(43, 2, kBlock / 2));
    EXPECT_EQ(first, same);
    // Same delay but no thinning: it needs a connector of its own, yet reuses the delay line and
    // adds no decimator. That makes one line, one decimator and two connectors.
    const auto undecimated = registry.GetConnector(stage_of(43, 1, kBlock));
    EXPECT_NE(undecimated, first);
    EXPECT_EQ(registry.DelayLineCount(), 1u);
    EXPECT_EQ(registry.DecimatorCount(), 1u);
    EXPECT_EQ(registry.ConnectorCount(), 2u);

    // These results are not kept, yet their lines and decimators are still counted below. Each
    // call adds one of both, and the smaller delay 65 coming after 129 must not lower the maximum.
    registry.GetConnector(stage_of(129, 4, kBlock / 4));
    registry.GetConnector(stage_of(65, 3, kBlock / 3));
    EXPECT_EQ(registry.MaxDelay(), 129);
    EXPECT_EQ(registry.DelayLineCount(), 3u);
    EXPECT_EQ(registry.DecimatorCount(), 3u);

    registry.Setup(tracks.a.data(), tracks.b.data(), kBlock);
    EXPECT_EQ(registry.MaxDelay(), 0);
    // The counts are unsigned, so small counts can only add up to 0 when each of them is 0.
    EXPECT_EQ(registry.DelayLineCount() + registry.DecimatorCount() + registry.ConnectorCount(),
              0u);
}

}  // namespace
