#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "processors/sample_ring.h"

namespace {

// Every variant is driven through sample numbers: sample k is stored as X = k, Y = 1000 + k
// and the mark byte k % 251, so a column that moves differently from the others shows.
template <typename Ring>
struct Probe;

// The sources of PushRun: sample k's X at index 2 k of x (stride 2, a stale value between),
// its Y likewise in y, its mark at index k of marks.
struct RunSource {
    std::vector<double> x, y;
    std::vector<uint8_t> marks;
    explicit RunSource(int count) {
        for (int k = 0; k < count; ++k) {
            x.insert(x.end(), {double(k), -1.0});
            y.insert(y.end(), {double(1000 + k), -1.0});
            marks.push_back(static_cast<uint8_t>(k % 251));
        }
    }
};

template <>
struct Probe<SampleRing> {
    static uint32_t Push(SampleRing& r, int k) { return r.Push(k); }
    static void PushRun(SampleRing& r, const RunSource& s, int first, int count) {
        r.PushRun(&s.x[2 * first], 2, count);
    }
    static int At(const SampleRing& r, uint32_t i) { return static_cast<int>(r.Samples()[i]); }
};

template <>
struct Probe<SampleRing2> {
    static uint32_t Push(SampleRing2& r, int k) { return r.Push(k, 1000 + k); }
    static void PushRun(SampleRing2& r, const RunSource& s, int first, int count) {
        r.PushRun(&s.x[2 * first], &s.y[2 * first], 2, count);
    }
    static int At(const SampleRing2& r, uint32_t i) {
        const int k = static_cast<int>(r.X()[i]);
        EXPECT_EQ(r.Y()[i], 1000 + k) << "index " << i;
        return k;
    }
};

template <>
struct Probe<SampleRingFlagged> {
    static uint32_t Push(SampleRingFlagged& r, int k) {
        return r.Push(k, static_cast<uint8_t>(k % 251));
    }
    static void PushRun(SampleRingFlagged& r, const RunSource& s, int first, int count) {
        r.PushRun(&s.x[2 * first], 2, &s.marks[first], count);
    }
    static int At(const SampleRingFlagged& r, uint32_t i) {
        const int k = static_cast<int>(r.Samples()[i]);
        EXPECT_EQ(r.Flags()[i], k % 251) << "index " << i;
        return k;
    }
};

template <>
struct Probe<SampleRingStamped> {
    static uint32_t Push(SampleRingStamped& r, int k) {
        return r.Push(k, 1000 + k, static_cast<uint8_t>(k % 251));
    }
    static void PushRun(SampleRingStamped& r, const RunSource& s, int first, int count) {
        r.PushRun(&s.x[2 * first], &s.y[2 * first], 2, &s.marks[first], count);
    }
    static int At(const SampleRingStamped& r, uint32_t i) {
        const int k = static_cast<int>(r.X()[i]);
        EXPECT_EQ(r.Y()[i], 1000 + k) << "index " << i;
        EXPECT_EQ(r.Flags()[i], k % 251) << "index " << i;
        return k;
    }
};

template <typename Ring>
class SampleRingTest : public ::testing::Test {
  protected:
    using P = Probe<Ring>;

    // Pushes samples first .. first + count - 1.
    static void PushRange(Ring& r, int first, int count) {
        for (int k = first; k < first + count; ++k)
            P::Push(r, k);
    }
    // The sample numbers at indices 0 .. count - 1.
    static std::vector<int> Content(const Ring& r, uint32_t count) {
        std::vector<int> out;
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(P::At(r, i));
        return out;
    }
    static std::vector<int> Numbers(int first, int count) {
        std::vector<int> out;
        for (int k = first; k < first + count; ++k)
            out.push_back(k);
        return out;
    }
};

using RingTypes = ::testing::Types<SampleRing, SampleRing2, SampleRingFlagged, SampleRingStamped>;
TYPED_TEST_SUITE(SampleRingTest, RingTypes);

TYPED_TEST(SampleRingTest, InitSetsGeometryAndClampsTheOverlap) {
    struct Case {
        uint32_t capacity;
        uint8_t percent;
        uint32_t overlap;
    } cases[] = {
        {1000, 33, 330},
        {1024, 50, 512},
        {1024, 0, 0},
        {7, 50, 3},
        // A whole block (or more) of overlap would never let the ring fill again.
        {8, 100, 7},
        {8, 255, 7},
        {1, 99, 0},
        {1, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " at " + std::to_string(c.percent) + " %");
        TypeParam r;
        ASSERT_TRUE(r.Init(c.capacity, c.percent));
        EXPECT_TRUE(r.HasCapacity());
        EXPECT_FALSE(r.IsFull());
        EXPECT_EQ(r.Capacity(), c.capacity);
        EXPECT_EQ(r.Position(), 0u);
        EXPECT_EQ(r.Overlap(), c.overlap);
    }
}

TYPED_TEST(SampleRingTest, PushFillsWrapsAndKeepsTheNewest) {
    TypeParam r;
    r.Init(4, 0);
    std::vector<uint32_t> returned;
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(r.IsFull());
        returned.push_back(TestFixture::P::Push(r, k));
    }
    EXPECT_EQ(returned, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(r.IsFull());
    EXPECT_EQ(r.Position(), 0u);
    // Pushing on overwrites the oldest.
    this->PushRange(r, 4, 2);
    EXPECT_EQ(this->Content(r, 4), (std::vector<int>{4, 5, 2, 3}));
    EXPECT_TRUE(r.IsFull());
    EXPECT_EQ(r.Position(), 2u);
    r.Clear();
    EXPECT_FALSE(r.IsFull());
    EXPECT_EQ(r.Position(), 0u);
}

TYPED_TEST(SampleRingTest, PushRunLeavesTheRingAsItsSinglePushes) {
    struct Case {
        uint32_t capacity;
        int before;  // single pushes ahead of the run
        int run;
    } cases[] = {
        {8, 0, 3},  {8, 5, 3},  // ends exactly at the capacity
        {8, 5, 6},              // wraps
        {8, 3, 8},  {8, 3, 21}, // over the whole ring: only the newest stay
        {8, 2, 0},  {1, 0, 5},  {0, 0, 4},
    };
    const RunSource source(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " after " + std::to_string(c.before) + ", " +
                     std::to_string(c.run));
        TypeParam run, single;
        run.Init(c.capacity, 0);
        single.Init(c.capacity, 0);
        this->PushRange(run, 0, c.before);
        this->PushRange(single, 0, c.before + c.run);
        TestFixture::P::PushRun(run, source, c.before, c.run);
        EXPECT_EQ(run.Position(), single.Position());
        EXPECT_EQ(run.IsFull(), single.IsFull());
        const uint32_t held = single.IsFull() ? c.capacity : single.Position();
        EXPECT_EQ(this->Content(run, held), this->Content(single, held));
    }
}

TYPED_TEST(SampleRingTest, CopyFromHandsOnTheHistoryOldestFirst) {
    struct Case {
        std::string name;
        uint32_t from_capacity;
        int pushed;  // samples 0 .. pushed - 1 into the source
        uint32_t to_capacity;
        uint32_t position;  // of the copy
        bool full;
        int first;  // the copy holds samples first .. first + count - 1 from index 0
        int count;
    } cases[] = {
        // Indices 3 .. 7 hold samples 3 .. 7, indices 0 .. 2 hold 8 .. 10.
        {"capacity 8 at position 3 after wrapping", 8, 11, 8, 0, true, 3, 8},
        {"the same into a larger ring", 8, 11, 16, 8, false, 3, 8},
        {"a full ring of 256 into 1024", 256, 256, 1024, 256, false, 0, 256},
        {"into a smaller ring the newest part is cut", 8, 11, 5, 0, true, 3, 5},
        {"a ring that has not filled hands on only what it holds", 8, 3, 8, 3, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam from;
        from.Init(c.from_capacity, 0);
        this->PushRange(from, 0, c.pushed);
        TypeParam to;
        to.Init(c.to_capacity, 0);
        this->PushRange(to, 100, 6);  // stale content is replaced
        to.CopyFrom(from);
        EXPECT_EQ(to.Position(), c.position);
        EXPECT_EQ(to.IsFull(), c.full);
        if (c.full) {
            // The next push replaces the oldest sample.
            EXPECT_EQ(this->Content(to, c.to_capacity), this->Numbers(c.first, c.count));
            continue;
        }
        // New samples follow the history; the block fills exactly at the capacity.
        const int missing = static_cast<int>(c.to_capacity - c.position);
        this->PushRange(to, c.first + c.count, missing - 1);
        EXPECT_FALSE(to.IsFull());
        this->PushRange(to, c.first + c.count + missing - 1, 1);
        EXPECT_TRUE(to.IsFull());
        EXPECT_EQ(this->Content(to, c.to_capacity),
                  this->Numbers(c.first, static_cast<int>(c.to_capacity)));
    }
}

TYPED_TEST(SampleRingTest, KeepOverlapMovesTheBlockEndToTheFront) {
    struct Case {
        uint32_t capacity;
        uint8_t percent;
    } cases[] = {{1024, 50}, {10, 70}, {8, 100}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " at " + std::to_string(c.percent) + " %");
        TypeParam r;
        r.Init(c.capacity, c.percent);
        const int n = static_cast<int>(c.capacity);
        const auto overlap = static_cast<int>(r.Overlap());
        this->PushRange(r, 0, n);
        ASSERT_TRUE(r.IsFull());
        r.KeepOverlap();
        EXPECT_FALSE(r.IsFull());
        EXPECT_EQ(r.Position(), r.Overlap());
        // Front and source may overlap (70 %): the move must not smear them.
        EXPECT_EQ(this->Content(r, r.Overlap()), this->Numbers(n - overlap, overlap));
        // The next block fills after capacity - overlap new samples, in time order.
        this->PushRange(r, n, n - overlap - 1);
        EXPECT_FALSE(r.IsFull());
        this->PushRange(r, 2 * n - overlap - 1, 1);
        EXPECT_TRUE(r.IsFull());
        EXPECT_EQ(this->Content(r, c.capacity), this->Numbers(n - overlap, n));
    }
}

TYPED_TEST(SampleRingTest, CapacityZeroIsFullWithoutArrays) {
    TypeParam r;
    EXPECT_TRUE(r.IsFull());  // before any Init too
    r.Init(16, 50);
    ASSERT_TRUE(r.Init(0, 50));
    EXPECT_FALSE(r.HasCapacity());
    EXPECT_TRUE(r.IsFull());
    EXPECT_EQ(r.Overlap(), 0u);
    // A push takes nothing (and touches no memory); the ring stays full through every reset.
    EXPECT_EQ(TestFixture::P::Push(r, 1), 0u);
    EXPECT_EQ(r.Position(), 0u);
    r.KeepOverlap();
    EXPECT_TRUE(r.IsFull());
    r.Clear();
    EXPECT_TRUE(r.IsFull());
    // Copying into it copies nothing; copying it hands on nothing.
    TypeParam other;
    other.Init(4, 0);
    this->PushRange(other, 0, 4);
    r.CopyFrom(other);
    EXPECT_TRUE(r.IsFull());
    EXPECT_EQ(r.Position(), 0u);
    other.CopyFrom(r);
    EXPECT_EQ(other.Position(), 0u);
    EXPECT_FALSE(other.IsFull());
}

}  // namespace
