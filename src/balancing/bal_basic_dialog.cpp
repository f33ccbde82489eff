/*
 * Lets the user edit a copy of a classic balancing setup row by row, with a picture of the rotor
 * arrangement that follows the choices. Setup fills the copy and must run first; BuildRows then
 * brings plane count, image and keep-trial bits into line before it lists the rows. FillOptions
 * supplies the choices of a row, while ApplyText checks and stores typed numbers. The plane count
 * and the remove-trial flags live beside the setup and reach it only in BuildRows, so the setup
 * read back is as current as the last rebuild.
 */
#include "balancing/bal_basic_dialog.h"

#include <algorithm>
#include <cstdint>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/app_constants.h"
#include "system/stream_number.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"

namespace {

// Other counts can be typed through the user option and are limited in ApplyText.
constexpr int32_t kAverageChoices[] = {1, 2, 4, 8, 16, 32};
// A typed count must fit the record's byte.
constexpr int64_t kLargestComponents = 255;

gfx::Rect work_area() {
    const r6600::ScreenArea& a = r6600::screen_area();
    return {a.left, a.top, a.right, a.bottom};
}

// Zero and negative counts also read as "off"; ApplyText stores a typed one of these as 1.
std::wstring averages_text(int32_t averages) {
    return averages <= 1 ? std::wstring(texts::Common().off) : format_int(averages);
}

// "speed / N", N = 4 x 2^code; codes above the largest offered are shown as it.
std::wstring resolution_text(uint8_t code) {
    // Code 2 gives 16 and code 8 gives 1024; a larger code shows 1024 too. Without the limit, a
    // large byte value would shift beyond the width of the int.
    const int32_t n = 4 << std::min(code, BalBasicDialog::kLargestResolutionCode);
    return format_text_number_pair(&n, false);
}

std::wstring sampling_text(int32_t sampling) {
    return enum2_param_text2(&sampling);
}

std::wstring correction_weights_text(uint8_t mode) {
    // The text function takes a pointer to an int32_t, so the byte is widened into a local first.
    const int32_t code = mode;
    std::wstring text;
    balancing_weight_mode_text(text, &code);
    return text;
}

std::wstring yes_no_text(uint8_t flag) {
    const texts::BalancerBasicDlgSection& s = texts::BalancerBasicDlg();
    return flag != 0 ? s.RemoveTrialYes : s.RemoveTrialNo;
}

}  // namespace

// The probe setup lets GetPlaneCount decide which plane count an image belongs to, so that rule is
// not repeated here. The way back does not always restore the image: 2 becomes 0 and then 2 again,
// but 6 becomes 4 and then 5.
int32_t BalBasicDialog::ConvertImage(int32_t image, int32_t planes) {
    r6600::BalancingSetup probe;
    probe.balancingType = image;
    if (probe.GetPlaneCount() == planes)
        return image;
    if (planes == 1)
        return image == 2 ? 0 : image == 3 ? 1 : 4;
    return image == 0 ? 2 : image == 1 ? 3 : 5;
}

// The setup is copied first because the plane count comes from its image and the picture is loaded
// from it.
void BalBasicDialog::Setup(const r6600::BalancingSetup& setup,
                           std::span<const r6600::BalancingPlane> points) {
    setup_ = setup;
    planes_ = setup_.GetPlaneCount();
    // Cleared so that a second call leaves no record of the previous job. Records beyond the plane
    // count are ignored, and planes without a record keep a default one.
    points_ = {};
    for (size_t p = 0; p < points.size() && p < size_t(planes_); ++p)
        points_[p] = points[p];
    // Created once and reused by later calls. Without a main window there is no picture, and the
    // dialog works without it because each use tests IsWindow first.
    if (!picture_.IsWindow()) {
        if (ui::Window* main = main_window()) {
            picture_.Create(main);
            picture_.MoveWindow(work_area(), false);
            picture_.BringWindowToTop();
        }
    }
    // Loaded now, shown by the first build.
    if (picture_.IsWindow())
        picture_.Show(r6600::screen_area().height, false, setup_, true, 0, 0, 0, false);
    // A plane's flag is 1 when its keep bit is clear and the mode is not 2. Keep bits 0b10 in mode
    // 0 give {1, 0}; mode 2 gives {0, 0} whatever the bits are, and BuildRows then sets both bits.
    for (int p = 0; p < 2; ++p) {
        removeTrial_[size_t(p)] =
            setup_.correctionWeightMode != 2 && (setup_.keepTrialBits & (1u << p)) == 0 ? 1 : 0;
    }
}

// Takes the setup as an argument so that OnOptionMoved can show a variant without touching the
// dialog's own copy.
void BalBasicDialog::ShowPicture(const r6600::BalancingSetup& setup) {
    if (!picture_.IsWindow())
        return;
    // Loaded before HasNoPictures is asked, so that the answer concerns this setup and not the one
    // shown before.
    picture_.Show(r6600::screen_area().height, false, setup, true, 0, 0, 0, false);
    picture_.ShowWindow(!picture_.HasNoPictures());
}

// A stored 0 means "as plane 1": with 5 components for plane 1 and 0 for plane 2, the result is 5
// while the stored value stays 0.
uint8_t BalBasicDialog::EffectiveComponents2() const {
    return setup_.components2 == 0 ? setup_.components1 : setup_.components2;
}

// Empty for a single plane, where the row titles need no number to tell them apart.
std::wstring BalBasicDialog::PlaneSuffix(int plane) const {
    if (planes_ != 2)
        return {};
    return fmt::sprintf(L" (%s %d)", texts::Balancer().Plane, plane);
}

void BalBasicDialog::BuildRows() {
    // The planes row holds planes_, not the image, so the two can disagree until this point, and
    // planes_ wins. An image that already fits is left alone.
    if (planes_ != setup_.GetPlaneCount()) {
        setup_.balancingType = ConvertImage(setup_.balancingType, planes_);
        // The second plane has no row now, so its flag returns to 1 and the loop below clears its
        // keep bit; otherwise a choice the user can no longer see would stay in the result.
        if (planes_ == 1)
            removeTrial_[1] = 1;
    }
    // Comes after the conversion, so the picture shows the image that fits the new plane count.
    ShowPicture(setup_);
    // Only bits 0 and 1 are touched. Flags {0, 1} turn keep bits 0b110 into 0b101: bit 0 is set,
    // bit 1 cleared and bit 2 stays.
    for (int p = 0; p < 2; ++p) {
        const uint8_t bit = uint8_t(1u << p);
        if (removeTrial_[size_t(p)] == 0)
            setup_.keepTrialBits |= bit;
        else
            setup_.keepTrialBits &= uint8_t(~bit);
    }

    const texts::BalancerBasicDlgSection& t = texts::BalancerBasicDlg();
    const texts::MeasDlgSection& m = texts::MeasDlg();
    const bool two = planes_ == 2;
    AddFieldRow(t.Planes, plane_count_text(planes_), kPlanes, planes_);
    AddFieldRow(t.Image, rotor_image_text(&setup_.balancingType), kImage, setup_.balancingType);
    if (setup_.IsTypeZeroOneOrSix())
        AddFieldRow(t.Look, look_direction_text(&setup_.viewSide), kLook, setup_.viewSide);
    AddFieldRow(t.Rotation + PlaneSuffix(1), rotation_direction_text(&setup_.rotation), kRotation,
                setup_.rotation);
    AddFieldRow(two ? t.PointAChannel : t.PointChannel, format_channel_number(&points_[0].channel, 1),
                kPointAChannel, points_[0].channel);
    if (two) {
        AddFieldRow(t.PointBChannel, format_channel_number(&points_[1].channel, 1), kPointBChannel,
                    points_[1].channel);
    }
    AddFieldRow(t.CorrectionWeights, correction_weights_text(setup_.correctionWeightMode),
                kCorrectionWeights, setup_.correctionWeightMode);
    // Mode 2 shows the number of sliding blocks in place of the trial weight and component rows.
    if (setup_.correctionWeightMode != 2) {
        for (int p = 0; p < planes_; ++p) {
            // Both planes use the same row id; only the field passed with the row tells them
            // apart. Code that looks at the id alone cannot know which plane is meant.
            AddFieldRow(t.RemoveTrial + PlaneSuffix(p + 1), yes_no_text(removeTrial_[size_t(p)]),
                        kRemoveTrial, removeTrial_[size_t(p)]);
        }
        AddFieldRow(t.Components + PlaneSuffix(1), components_count_text(setup_.components1),
                    kComponents1, setup_.components1);
        if (two) {
            // The text shows the count that applies, but the row's value is the stored one, so 0
            // still corresponds to the "as plane 1" option.
            AddFieldRow(t.Components + PlaneSuffix(2), components_count_text(EffectiveComponents2()),
                        kComponents2, setup_.components2);
        }
    } else {
        AddFieldRow(t.SlidingBlocksNumber, format_int(setup_.slidingBlocks), kSlidingBlocks,
                    setup_.slidingBlocks);
    }
    AddFieldRow(t.Measmode, measuring_mode_text(&setup_.measMode), kMeasMode, setup_.measMode);
    AddFieldRow(m.Avg, averages_text(setup_.averages), kAverages, setup_.averages);
    AddFieldRow(m.Resolution, resolution_text(setup_.resolution), kResolution, setup_.resolution);
    AddFieldRow(m.Sampling, sampling_text(setup_.sampling), kSampling, setup_.sampling);
}

// Option texts come from the same helpers as the row texts, so a choice reads the same in both
// places. The values have the type of their field, such as uint8_t for the remove-trial flags and
// int32_t for the plane count; keep them in step, since ApplyOption goes through ApplyOptionBytes.
void BalBasicDialog::FillOptions(int rowId) {
    const texts::BalancerBasicDlgSection& t = texts::BalancerBasicDlg();
    switch (rowId) {
        case kPlanes:
            for (int32_t n = 1; n <= 2; ++n)
                AddOption(plane_count_text(n), n);
            break;
        case kImage: {
            static constexpr int32_t kOnePlane[] = {4, 0, 1};
            static constexpr int32_t kTwoPlanes[] = {5, 2, 3, 6};
            // The arrays hold three and four images, so both are turned into spans to give the
            // conditional one type. Offering only images of the current plane count keeps
            // BuildRows from converting the choice.
            for (int32_t image : planes_ == 1 ? std::span<const int32_t>(kOnePlane)
                                              : std::span<const int32_t>(kTwoPlanes))
                AddOption(rotor_image_text(&image), image);
            break;
        }
        case kRotation:
            for (int32_t rotation : {2, 0, 1})
                AddOption(rotation_direction_text(&rotation), rotation);
            break;
        case kLook:
            for (int32_t look : {0, 1})
                AddOption(look_direction_text(&look), look);
            break;
        case kPointAChannel:
        case kPointBChannel:
            AddChannelOptions(instrument().GetAcChannelCount());
            break;
        case kRemoveTrial:
            for (uint8_t flag : {uint8_t(1), uint8_t(0)})
                AddOption(yes_no_text(flag), flag);
            break;
        case kCorrectionWeights:
            // Mode 2, the one with the sliding blocks row, is not among the choices.
            for (uint8_t mode : {uint8_t(0), uint8_t(1)})
                AddOption(correction_weights_text(mode), mode);
            break;
        case kSlidingBlocks:
            for (int32_t n = 2; n <= 4; ++n)
                AddOption(format_int(n), n);
            break;
        case kComponents1:
            AddOption(std::wstring(t.ComponentsNone), uint8_t(0));
            AddUserOption(t.ComponentsEnterNumber);
            break;
        case kComponents2:
            // The codes differ from plane 1, where 0 means none: here 0 takes over plane 1's count
            // and 1 means none.
            AddOption(std::wstring(t.ComponentsAsPlane1), uint8_t(0));
            AddOption(std::wstring(t.ComponentsNone), uint8_t(1));
            AddUserOption(t.ComponentsEnterNumber);
            break;
        case kMeasMode:
            for (int32_t mode : {1, 0})
                AddOption(measuring_mode_text(&mode), mode);
            break;
        case kAverages:
            for (int32_t n : kAverageChoices)
                AddOption(averages_text(n), n);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kResolution:
            // Codes 0 to 8, shown as 4 up to 1024.
            for (uint8_t code = 0; code <= kLargestResolutionCode; ++code)
                AddOption(resolution_text(code), code);
            break;
        case kSampling:
            for (int32_t sampling : {0, 1})
                AddOption(sampling_text(sampling), sampling);
            break;
        default:
            break;
    }
}

void BalBasicDialog::ApplyText(const std::wstring& text, int rowId) {
    const std::wstring title = GetEditTitle();
    // The number the text starts with; a text without one counts as 0, which the rows
    // below turn into their "off" or "not used" value.
    const int64_t n = read_stream_integer<int64_t>(text).value_or(0);
    switch (rowId) {
        case kAverages:
            // Typed 0 or -5 becomes 1, the "off" value, and 5000000000 is stored as INT32_MAX
            // instead of wrapping in the cast.
            setup_.averages = n <= 0 ? 1 : int32_t(std::min<int64_t>(n, INT32_MAX));
            break;
        case kComponents1:
            // Tested before the cast to a byte, which would turn 256 into 0 and so into "none".
            if (n > kLargestComponents) {
                widgets::show_must_be_less_or_equal(title, text, L"255");
                keepState = true;
                break;
            }
            // Anything below 3 is stored as 0, so typed 2 or -4 means none, while 3 to 255 are
            // kept.
            setup_.components1 = n < 3 ? 0 : uint8_t(n);
            break;
        case kComponents2:
            if (n > kLargestComponents) {
                widgets::show_must_be_less_or_equal(title, text, L"255");
                keepState = true;
            } else if (n < 0) {
                widgets::show_must_be_greater_or_equal(title, text, L"0");
                keepState = true;
            } else {
                // Small numbers are not folded into 0 as for plane 1, because 0 and 1 have their
                // own meanings here: typed 0 follows plane 1 and typed 1 means none.
                setup_.components2 = uint8_t(n);
            }
            break;
        default:
            // Rows without typed entry change nothing in the setup.
            keepState = true;
            break;
    }
}

// When the current value is "off", a code or the minimum itself, editing starts from the smallest
// real count, 1 for averages and 3 for components; larger values use the base dialog's text.
std::wstring BalBasicDialog::GetEditText() {
    switch (GetSelectedId()) {
        case kAverages:
            if (setup_.averages <= 1)
                return L"1";
            break;
        case kComponents1:
            if (setup_.components1 <= 3)
                return L"3";
            break;
        case kComponents2:
            // Tests the count that applies, so a stored 0 gives "3" only if plane 1's count is 3
            // or less.
            if (EffectiveComponents2() <= 3)
                return L"3";
            break;
        default:
            break;
    }
    return ModalParamDlg::GetEditText();
}

// Moving through the options may have left a variant on display, so the picture returns to the
// setup as it now stands.
void BalBasicDialog::OnOptionsClosed() {
    ShowPicture(setup_);
}

void BalBasicDialog::OnOptionMoved() {
    const int row = GetSelectedId();
    int32_t value = 0;
    // The row is tested first, so the option value is asked for only on the three rows that affect
    // the picture. Without a value the current picture stays.
    if ((row != kImage && row != kRotation && row != kLook) || !ChosenOptionValue(value))
        return;
    // A copy, so that moving through the options leaves setup_ unchanged.
    r6600::BalancingSetup preview = setup_;
    if (row == kImage)
        preview.balancingType = value;
    else if (row == kRotation)
        preview.rotation = value;
    else
        preview.viewSide = value;
    ShowPicture(preview);
}

void BalBasicDialog::OnDestroy() {
    // The picture is hidden here, not destroyed; Setup creates a new window only when IsWindow is
    // false.
    if (picture_.IsWindow())
        picture_.ShowWindow(false);
    ModalParamDlg::OnDestroy();
}
