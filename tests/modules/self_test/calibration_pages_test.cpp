// The calibration pages on the simulated board: the AC factors written and verified, the
// DC offsets and factors in their steps, the battery factor from one status reading, and
// the runs that must not write (incomplete, unusable values, failed reads, cancelled
// questions).

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "params/block_header.h"
#include "self_test_fixture.h"
#include "modules/self_test/self_test_screen_calib_ac.h"
#include "modules/self_test/self_test_screen_calib_bat.h"
#include "modules/self_test/self_test_screen_calib_dc.h"

namespace {

using test::Box;

// The float at the offset, decoded byte by byte from big-endian.
float be_float(const CalibrationBlock& b, std::size_t offset) {
    // Each byte is widened before the shift, since a uint8_t would be promoted to int and a first
    // byte of 0x80 or more would reach the sign bit. 3F 80 00 00 becomes 0x3F800000, which is
    // 1.0f. Decoding here without the block's own getters keeps an error shared by setter and
    // getter from passing unnoticed.
    const uint32_t bits = uint32_t(b[offset]) << 24 | uint32_t(b[offset + 1]) << 16 |
                          uint32_t(b[offset + 2]) << 8 | uint32_t(b[offset + 3]);
    return std::bit_cast<float>(bits);
}

// Every byte but those in [from, to) and the checksum equal.
void expect_unchanged_outside(const CalibrationBlock& before, const CalibrationBlock& after,
                              std::size_t from, std::size_t to) {
    // The range is half open, and the loop ends before byte 527 because the checksum changes with
    // the fields.
    for (std::size_t i = 0; i < 527; ++i) {
        if (i >= from && i < to)
            continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

class CalibrationPagesTest : public test::SelfTestFixture {
  protected:
    TestScreenCalibAc& Ac() { return OpenOn<TestScreenCalibAc>(L"Calibration AC"); }
    TestScreenCalibDc& Dc() { return OpenOn<TestScreenCalibDc>(L"Calibration DC"); }
    // ENTER, the four channels given, the run ended.
    template <class Page>
    void Run(Page& page, const std::array<double, 4>& values, int32_t averages,
             int incompleteChannel = -1) {
        screen_->OnEnterKey();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(page.IsRunning());
        // The incomplete channel gets one average too few, so it never finishes its measurement.
        // The default of -1 matches no channel.
        for (int c = 0; c < 4; ++c)
            Give(page, c, values[size_t(c)], c == incompleteChannel ? averages - 1 : averages);
        EndRun();
        EXPECT_FALSE(page.IsRunning());
    }
};

TEST_F(CalibrationPagesTest, AcFactorsAreWrittenBigEndianVerifiedAndTheStepMovesOn) {
    WriteSettings("ac ref=100\nac cal avgs=8\nac cal meas delay=3\n");
    TestScreenCalibAc& page = Ac();
    const CalibrationBlock before = board_->Flash();
    // The question comes up while the run is being ended, so its answer must be in place before
    // EndRun.
    screen_->answers[L"Write ac calibration constants?"] = widgets::kMsgYes;
    screen_->OnEnterKey();
    ASSERT_TRUE(page.IsRunning());
    // The configured delay applies only while the calibration run lasts; it is back to 0 after the
    // run's end.
    EXPECT_EQ(minimumSettleSeconds.load(), 3);
    EXPECT_EQ(instrument().GetModule(0)->startMode, 0);  // a Cals run starts with the flag off
    EXPECT_EQ(*page.Buffer(0)->GetItemTypeParam().GetAveragesPtr(), 8u);
    EXPECT_EQ(screen_->Texts(), (std::vector<std::wstring>{L"SET 100 mV !!!"}));
    for (int c = 0; c < 4; ++c)
        Give(page, c, 98.5, 8);
    EndRun();
    EXPECT_EQ(minimumSettleSeconds.load(), 0);
    EXPECT_EQ(page.GetMode(), TestScreenCalibAc::Mode::Meas);
    EXPECT_TRUE(screen_->Showed(L"Writing successful"));
    // A successful write has moved the page from Cals to Meas, so the same key now starts an
    // ordinary measurement, this time with the flag set.
    screen_->OnEnterKey();  // a Meas run
    EXPECT_EQ(instrument().GetModule(0)->startMode, 1);
    EndRun();

    const CalibrationBlock after = board_->Flash();
    // Reference over measured value: 100 / 98.5 is about 1.01523, which is also the number the
    // question shows.
    const float expected = static_cast<float>(100.0 / 98.5);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(be_float(after, 10 + 4 * size_t(c)), expected) << c;
    EXPECT_EQ(after[527], r6600::xor_checksum(after.data(), 527));
    // Four floats from offset 10 occupy bytes 10 to 25.
    expect_unchanged_outside(before, after, 10, 26);
    // The question showed the factors.
    ASSERT_GE(screen_->boxes.size(), 2u);
    // Box 0 is the prompt to set 100 mV, box 1 the question before writing.
    EXPECT_NE(screen_->boxes[1].caption.find(L"AC 1: 1.01523 \n"), std::wstring::npos);
}

TEST_F(CalibrationPagesTest, AcWriteWhoseReadBackDiffersReportsVerificationAndStaysInCals) {
    TestScreenCalibAc& page = Ac();
    screen_->answers[L"Write ac calibration constants?"] = widgets::kMsgYes;
    screen_->OnEnterKey();
    CalibrationBlock other = board_->Flash();
    // Byte 200 lies outside the AC factors, so the test only passes if the verification compares
    // more than the fields just written.
    other[200] ^= 0xFF;
    // Set only after the start, so that the run begins with the real block and just the read-back
    // differs.
    board_->AnswerReadsWith(other);
    for (int c = 0; c < 4; ++c)
        Give(page, c, 98.5, 8);
    EndRun();
    EXPECT_TRUE(screen_->Showed(L"Error while verification!"));
    EXPECT_FALSE(screen_->Showed(L"Writing successful"));
    EXPECT_EQ(page.GetMode(), TestScreenCalibAc::Mode::Cals);
}

TEST_F(CalibrationPagesTest, AcStartIsRefusedWithoutAReadableBlockOrWithTheDefaultsDeclined) {
    struct Case {
        const char* name;
        bool code;
        bool silent;
        bool nonDefault;
        std::wstring expected;
    };
    const Case cases[] = {
        {"unreadable", true, true, false, L"Error while reading flash!"},
        {"no access code", false, false, false, L"Error while reading flash!"},
        {"defaults declined", true, false, true,
         L"AC calibration constants are not default!!!\nWrite defaults?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh board, log and list of boxes. The framework has already called
        // SetUp once, so tearing down first keeps the pairs balanced, and the framework's final
        // TearDown matches the last SetUp.
        TearDown();
        SetUp();
        WriteSettings("", c.code);
        if (c.silent)
            board_->SilenceReads();
        if (c.nonDefault) {
            CalibrationBlock b = board_->Flash();
            // Channel index 2 is shown to the user as "AC 3". A single factor other than 1 is
            // enough to bring up the question about the defaults.
            set_ac_factor(b, 2, 1.25f);
            board_->SetFlash(b);
        }
        TestScreenCalibAc& page = Ac();
        screen_->OnEnterKey();
        EXPECT_FALSE(page.IsRunning());
        // A refusal happens before any measurement is started, and nothing has been written by
        // then.
        EXPECT_EQ(log_.starts, 0);
        EXPECT_EQ(screen_->Texts(), (std::vector<std::wstring>{c.expected}));
        EXPECT_EQ(board_->FlashWrites(), 0);
        if (c.nonDefault) {
            EXPECT_EQ(screen_->boxes[0].caption,
                      L"AC 1: cal = 1\nAC 2: cal = 1\nAC 3: cal = 1.25\nAC 4: cal = 1\n");
        }
    }
}

TEST_F(CalibrationPagesTest, AcRunsThatMustNotWriteAskNothing) {
    struct Case {
        const char* name;
        std::array<double, 4> values;
        int incomplete;
        bool warning;
    };
    // An incomplete channel ends the run silently. A complete run with a value that gives no
    // usable factor, such as 100 / 0 or NaN, warns instead. Neither gets as far as the write
    // question, and the page stays in Cals.
    const Case cases[] = {
        {"channel 3 incomplete", {98.5, 98.5, 98.5, 98.5}, 2, false},
        {"a value of 0", {98.5, 0.0, 98.5, 98.5}, -1, true},
        {"not a number", {98.5, 98.5, std::nan(""), 98.5}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TestScreenCalibAc& page = Ac();
        const CalibrationBlock stored = board_->Flash();
        // Yes is prepared on purpose: if the question did come up, the write would go ahead and
        // the comparison with the stored block would fail.
        screen_->answers[L"Write ac calibration constants?"] = widgets::kMsgYes;
        Run(page, c.values, 8, c.incomplete);
        const CalibrationBlock pageBlock = page.Block();
        EXPECT_FALSE(screen_->Showed(L"Write ac calibration constants?"));
        EXPECT_EQ(screen_->Showed(L"WARNING"), c.warning);
        EXPECT_EQ(board_->Flash(), stored);
        EXPECT_EQ(page.Block(), pageBlock);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(ac_factor(page.Block(), ch), 1.0f);
        EXPECT_EQ(page.GetMode(), TestScreenCalibAc::Mode::Cals);
    }
}

TEST_F(CalibrationPagesTest, DcOffsetsBecomeCodesClampedAndMarkedAndTheStepsMoveOn) {
    WriteSettings("dc ref=24\n");
    TestScreenCalibDc& page = Dc();
    const CalibrationBlock before = board_->Flash();
    screen_->answers[L"Write dc offsets?"] = widgets::kMsgYes;
    screen_->answers[L"Write dc calibration constants?"] = widgets::kMsgYes;
    // With about 0.7355 mV per code, 0.0011 V becomes 1 (00 01), -0.0011 V becomes -1 (FF FF) and
    // 0 stays 0. 30 V is beyond the range, is held at 32767 (7F FF) and is marked WARNING in the
    // question, yet it is still written after a Yes.
    Run(page, {0.0011, -0.0011, 30.0, 0.0}, 32);
    EXPECT_EQ(screen_->Texts()[0], L"SHORT ALL DC CHANNELS !!!");
    const Box* question = nullptr;
    for (const Box& b : screen_->boxes)
        if (b.text == L"Write dc offsets?")
            question = &b;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->caption, L"DC 1: 0.0011 \nDC 2: -0.0011 \nDC 3: 30 WARNING\nDC 4: 0 \n");
    CalibrationBlock after = board_->Flash();
    EXPECT_EQ((std::vector<uint8_t>(after.begin() + 66, after.begin() + 74)),
              (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0xFF, 0x7F, 0xFF, 0x00, 0x00}));
    expect_unchanged_outside(before, after, 66, 74);
    EXPECT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Cals);

    // Cals: the block is not read again; the factors go after the offsets.
    Run(page, {24.0, 23.5, 24.5, 24.0}, 32);
    after = board_->Flash();
    // Channel index 1 sits at 50 + 4 * 1 = 54 and index 2 at 58.
    EXPECT_EQ(be_float(after, 54), static_cast<float>(24.0 / 23.5));
    EXPECT_EQ(be_float(after, 58), static_cast<float>(24.0 / 24.5));
    EXPECT_EQ(after[70], 0x7F);  // the offsets stay
    EXPECT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Meas);
    // Reads: the Offs step's and the two read-backs; Cals used the block it had.
    EXPECT_EQ(board_->CommandsWithCode(0xAE).size(), 3u);
}

TEST_F(CalibrationPagesTest, DcOffsetsDeclinedAreNeverWrittenByTheCalsStep) {
    WriteSettings("dc ref=24\n");
    TestScreenCalibDc& page = Dc();
    const CalibrationBlock before = board_->Flash();
    screen_->answers[L"Write dc offsets?"] = widgets::kMsgNo;
    screen_->answers[L"Write dc calibration constants?"] = widgets::kMsgYes;
    Run(page, {0.0011, -0.0011, 0.002, 0.0}, 32);
    EXPECT_TRUE(screen_->Showed(L"Write dc offsets?"));
    // Declining leaves the flash untouched and the page in the Offs step, unlike an accepted
    // write, which moves on to Cals by itself.
    EXPECT_EQ(board_->Flash(), before);
    ASSERT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Offs);

    // The user goes on to Cals (soft key 2): the board is read again, and only the factors
    // go into its flash; the offsets stay as the board had them.
    screen_->OnTabKey();
    ASSERT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Cals);
    // Counted after the step change, so the difference checked at the end covers the Cals run
    // alone.
    const std::size_t reads = board_->CommandsWithCode(0xAE).size();
    Run(page, {24.0, 23.5, 24.5, 24.0}, 32);
    const CalibrationBlock after = board_->Flash();
    EXPECT_EQ(be_float(after, 54), static_cast<float>(24.0 / 23.5));
    // This would fail if codes from the declined step were still in the block the page writes, as
    // the measured 0.0011 V would then reach the flash together with the factors.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(dc_offset_code(after, c), dc_offset_code(before, c)) << c;
    // Four factors of four bytes from 50 on end just before the offset codes at 66.
    expect_unchanged_outside(before, after, 50, 66);
    EXPECT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Meas);
    // The Cals step's read and the read-back of its write.
    EXPECT_EQ(board_->CommandsWithCode(0xAE).size(), reads + 2);
}

TEST_F(CalibrationPagesTest, DcExtendedFlagFixesChannelFourAndUnusableRunsAskNothing) {
    // Set before the page is opened. With it, channel 4 gets fixed values, an offset code of 0 and
    // a factor of 1.0, whatever was measured.
    instrument_globals().extendedTests = 1;
    TestScreenCalibDc& page = Dc();
    screen_->answers[L"Write dc offsets?"] = widgets::kMsgYes;
    screen_->answers[L"Write dc calibration constants?"] = widgets::kMsgYes;
    Run(page, {0.0, 0.0, 0.0, 0.5}, 32);
    // 0.5 V would otherwise be a code of 679.
    EXPECT_EQ(dc_offset_code(board_->Flash(), 3), 0);
    ASSERT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Cals);

    // Cals with 0 V on channel 2: a warning, no question, nothing written.
    const CalibrationBlock stored = board_->Flash();
    // Taken before the runs that must not write, to show that a rejected run leaves the page's own
    // block alone as well as the flash.
    const CalibrationBlock pageBlock = page.Block();
    // Boxes pile up over the runs, so they are cleared to keep those of the Offs step out of the
    // following checks.
    screen_->boxes.clear();
    Run(page, {24.0, 0.0, 24.0, 7.0}, 32);
    EXPECT_TRUE(screen_->Showed(L"WARNING"));
    EXPECT_FALSE(screen_->Showed(L"Write dc calibration constants?"));
    EXPECT_EQ(board_->Flash(), stored);
    EXPECT_EQ(page.Block(), pageBlock);

    // Channel 3 incomplete: nothing asked, block and store as they were.
    screen_->boxes.clear();
    Run(page, {24.0, 24.0, 24.0, 24.0}, 32, 2);
    // The prompt is the only box, so an incomplete channel brings up neither a warning nor a
    // question.
    EXPECT_EQ(screen_->Texts(), (std::vector<std::wstring>{L"SET 24 V !!!"}));
    EXPECT_EQ(board_->Flash(), stored);
    EXPECT_EQ(page.Block(), pageBlock);

    // A complete run: channel 4 gets 1.0 whatever it measured.
    Run(page, {24.0, 24.0, 24.0, 7.0}, 32);
    // 24 / 7 would be about 3.43 if the measured value counted.
    EXPECT_EQ(dc_factor(board_->Flash(), 3), 1.0f);
    EXPECT_EQ(page.GetMode(), TestScreenCalibDc::Mode::Meas);
}

TEST_F(CalibrationPagesTest, DcCancelOnShortStartsNothing) {
    TestScreenCalibDc& page = Dc();
    // The prompt doubles as a confirmation: Cancel ends the start before any measurement begins.
    screen_->answers[L"SHORT ALL DC CHANNELS !!!"] = widgets::kMsgCancel;
    screen_->OnEnterKey();
    EXPECT_FALSE(page.IsRunning());
    EXPECT_EQ(log_.starts, 0);
}

class BatteryPageTest : public test::SelfTestFixture {
  protected:
    void SetUp() override {
        SelfTestFixture::SetUp();
        instrument_globals().extendedTests = 1;
    }
};

TEST_F(BatteryPageTest, OneStatusRecordGivesTheFactorAtOffset75) {
    WriteSettings("battery ref=7.4\n");
    auto& page = OpenOn<TestScreenCalibBat>(L"Calibration Battery");
    screen_->answers[L"Write battery calibration constant?"] = widgets::kMsgYes;
    // Queued before ENTER so that the reply is waiting when the run asks for it.
    board_->QueueStatus(52000, 14658, 14658, 0);  // the answer to the statistics command
    const CalibrationBlock before = board_->Flash();
    screen_->OnEnterKey();
    WaitForEnd(page);  // the reply read, then the read time-out
    // One timer period is let pass and the pending messages are handled before the page's state is
    // checked.
    harness_.Advance(ScreenModulTests::kTimerMs);
    harness_.RunUntilIdle();
    EXPECT_FALSE(page.IsRunning());
    EXPECT_EQ(page.GetMode(), TestScreenCalibBat::Mode::Meas);
    const CalibrationBlock after = board_->Flash();
    // The raw 52000 stands for 52000 / 65536 * 8.55, about 6.784 V, so the factor is 7.4 / 6.784,
    // about 1.0908.
    EXPECT_EQ(be_float(after, 75), static_cast<float>(7.4 / (52000.0 / 65536.0 * 8.55)));
    expect_unchanged_outside(before, after, 75, 79);
    EXPECT_EQ(after[527], r6600::xor_checksum(after.data(), 527));
}

}  // namespace
