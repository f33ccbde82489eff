/*
 * Feeds test cases to another program's text boxes and measures how far its results lie from the
 * caller's own. The constructor looks up the input, weight and residual boxes once, so the other
 * window must already be open in its final layout. Each case then goes through SetNextInput, once
 * per input in box order, and Run, which reads the results, computes the errors, updates counters
 * and worst cases, rewrites the statistics and clears the case. current_ collects one case, while
 * the counters and worst_ last as long as the object. If the boxes were not found, typing does
 * nothing and Run drops the case.
 */
#include "balancing/balancer_cross_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <utility>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/log_sink.h"
#include "core/paths.h"
#include "storage/complex_degrees.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/value_text_conversions.h"

namespace {

using Handle = CrossCheckPeer::Handle;

constexpr wchar_t kWindowTitle[] = L"Morvane";
constexpr wchar_t kTabbedPage[] = L"N-Ebenen Auswuchten";
constexpr wchar_t kFramePage[] = L"Auswuchten";
constexpr wchar_t kTabClass[] = L"SSTabCtlWndClass";
constexpr wchar_t kFrameClass[] = L"ThunderRT6Frame";
constexpr wchar_t kTextBoxClass[] = L"ThunderRT6TextBox";

// The (planes, points) jobs the outside program's frame layout offers.
bool frame_layout_offers(int planes, int points) {
    // The pairs are planes first, then points, the reverse of the constructor's parameter order.
    static constexpr std::pair<int, int> kJobs[] = {{1, 1}, {1, 2}, {1, 4}, {2, 2},
                                                    {2, 4}, {3, 3}, {3, 4}, {4, 4}};
    return std::find(std::begin(kJobs), std::end(kJobs), std::pair<int, int>(planes, points)) !=
           std::end(kJobs);
}

// The leading decimal number of a text, as strtod reads it (leading blanks, a sign); 0 when
// the text does not start with one.
double leading_number(const std::wstring& text) {
    // A comma becomes a point, so "12,5 g" reads as 12.5. A character outside ASCII becomes 0x7f,
    // which cannot be part of a number and so ends it.
    std::string narrow;
    for (wchar_t c : text)
        narrow += (c >= 0 && c < 0x80) ? char(c == L',' ? L'.' : c) : '\x7f';
    size_t at = narrow.find_first_not_of(" \t\r\n\v\f");
    if (at == std::string::npos)
        return 0.0;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
    if (narrow[at] == '+')
        ++at;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(narrow.data() + at, narrow.data() + narrow.size(), value);
    (void)end;
    // Text after the number is ignored, and a number out of range gives 0. The word "inf" is read
    // as infinity, which Run sorts out later.
    return error == std::errc() ? value : 0.0;
}

// The 0.0 for an empty list avoids dereferencing end(). In Run it makes a case without outside
// residuals divide by zero, which gets it skipped.
double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

BalancerCrossCheck::BalancerCrossCheck(int points, int planes)
    : BalancerCrossCheck(points, planes, production_cross_check_peer()) {}

BalancerCrossCheck::BalancerCrossCheck(int points, int planes, CrossCheckPeer& peer)
    : peer_(peer), points_(points), planes_(planes) {
    FindControls();
}

// Keeps the order in which the peer lists the children; the frame layout relies on it to tell its
// frames apart.
std::vector<Handle> BalancerCrossCheck::VisibleChildren(Handle window, std::wstring_view className) {
    std::vector<Handle> visible;
    for (Handle h : peer_.ChildrenOfClass(window, className)) {
        if (peer_.IsVisible(h))
            visible.push_back(h);
    }
    return visible;
}

void BalancerCrossCheck::FindControls() {
    const Handle top = peer_.FindTopLevel(kWindowTitle);
    if (top == 0)
        return;
    // The tabbed layout is preferred when its page exists and has children; otherwise the frame
    // layout is searched from the top window.
    const Handle page = peer_.FindDescendantByText(top, kTabbedPage);
    if (page != 0 && peer_.HasChildren(page))
        FindTabbedControls(page);
    else
        FindFrameControls(top);
}

// Walks tabs and boxes from last to first, so inputBoxes_ holds the visible boxes in reverse order
// of the peer's list.
void BalancerCrossCheck::FindTabbedControls(Handle page) {
    const std::vector<Handle> tabs = VisibleChildren(page, kTabClass);
    const size_t inputCount = size_t(std::max(points_, 0)) * 2;
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab) {
        // Hidden boxes stay in this list because the result boxes are addressed by their position
        // from its end; filtering would shift those positions.
        const std::vector<Handle> boxes = peer_.ChildrenOfClass(*tab, kTextBoxClass);
        const int64_t count = int64_t(boxes.size());
        // A position outside the tab is left out. weightBoxes_ then ends up shorter than two per
        // plane, and Run refuses to compare.
        auto box_at = [&](int64_t position, std::vector<Handle>& into) {
            if (position >= 0 && position < count)
                into.push_back(boxes[size_t(position)]);
        };
        for (int64_t j = count - 1; j >= 0; --j) {
            if (!peer_.IsVisible(boxes[size_t(j)]))
                continue;
            inputBoxes_.push_back(boxes[size_t(j)]);
            // The size grows by one per visible box, so it equals inputCount at most once and the
            // result boxes are collected a single time. Further inputs are still appended after
            // that.
            if (inputBoxes_.size() != inputCount)
                continue;
            // The result boxes stand at fixed places of the tab that holds the last input.
            for (int k = 0; k < planes_; ++k) {
                // Mass box first, then angle box: with 100 boxes and two planes the positions are
                // 67, 66, 65 and 64.
                box_at(count - 33 - 2 * k, weightBoxes_);
                box_at(count - 34 - 2 * k, weightBoxes_);
            }
            // The step of 2 passes over the box between two residuals: with 100 boxes and two
            // points the positions are 35 and 33.
            for (int k = 0; k < points_; ++k)
                box_at(count - 65 - 2 * k, residualBoxes_);
        }
    }
}

void BalancerCrossCheck::FindFrameControls(Handle top) {
    // For a job the layout does not offer, the box lists stay empty.
    if (!frame_layout_offers(planes_, points_))
        return;
    const Handle page = peer_.FindDescendantByText(top, kFramePage);
    if (page == 0)
        return;
    // The visible frames are told apart by index: 0 holds the inputs, 1 the residuals and 2 the
    // weights.
    const std::vector<Handle> frames = VisibleChildren(page, kFrameClass);
    if (frames.empty())
        return;

    std::vector<Handle> inputs = VisibleChildren(frames[0], kTextBoxClass);
    std::vector<std::pair<gfx::Rect, Handle>> placed;
    for (Handle h : inputs)
        placed.emplace_back(peer_.ScreenRect(h), h);
    // Reading order: top to bottom, then left to right. Tops are compared exactly, so boxes one
    // pixel apart in height count as different rows; boxes at the same place keep the peer's
    // order.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.top != b.first.top ? a.first.top < b.first.top : a.first.left < b.first.left;
    });
    for (size_t i = 0; i < placed.size(); ++i)
        inputs[i] = placed[i].second;
    // Each trial run's block (its readings, then the trial weight's mass and angle) shows the
    // weight first: turn it so that the weight comes last.
    const size_t readings = size_t(points_) * 2;
    // With two points there are 4 readings, so the block of plane 0 covers boxes 4 to 9 and that
    // of plane 1 boxes 10 to 15. In the first block the weight moves from 4 and 5 to 8 and 9.
    for (int k = 0; k < planes_; ++k) {
        const size_t begin = readings + size_t(k) * (readings + 2);
        const size_t end = begin + readings + 2;
        if (end > inputs.size())
            break;
        std::rotate(inputs.begin() + std::ptrdiff_t(begin), inputs.begin() + std::ptrdiff_t(begin + 2),
                    inputs.begin() + std::ptrdiff_t(end));
    }
    inputBoxes_ = std::move(inputs);
    if (frames.size() > 2)
        weightBoxes_ = VisibleChildren(frames[2], kTextBoxClass);
    if (frames.size() > 1) {
        // Every second box is a residual, starting with the first; the ones between are passed
        // over.
        const std::vector<Handle> residuals = VisibleChildren(frames[1], kTextBoxClass);
        for (size_t i = 0; i < residuals.size(); i += 2)
            residualBoxes_.push_back(residuals[i]);
    }
}

// A text without a box left is neither typed nor recorded, so current_.inputs matches what was
// really entered.
void BalancerCrossCheck::SetNextInput(const std::wstring& text) {
    if (nextBox_ >= inputBoxes_.size())
        return;
    std::string ansi;
    utils::wide_to_ansi_string(text, ansi);
    current_.inputs.push_back(ansi);
    peer_.SetText(inputBoxes_[nextBox_], text);
    ++nextBox_;
}

void BalancerCrossCheck::ResetInput() {
    StartNewCase();
}

// Rewinds to the first box without clearing the outside program's boxes; the next case overwrites
// them. Counters and worst cases stay.
void BalancerCrossCheck::StartNewCase() {
    nextBox_ = 0;
    current_ = CrossCheckCase();
}

double BalancerCrossCheck::ReadNumber(Handle box) {
    std::wstring text = peer_.GetText(box);
    return leading_number(text);
}

void BalancerCrossCheck::Run(const std::vector<CrossCheckWeight>& ownWeights,
                             const std::vector<double>& ownResiduals) {
    // Each weight needs a mass box and an angle box. On a mismatch the case is dropped without
    // being counted.
    if (ownWeights.empty() || weightBoxes_.size() != 2 * ownWeights.size()) {
        StartNewCase();
        return;
    }
    CrossCheckCase& c = current_;
    double largestOutside = 0.0;
    std::vector<std::complex<double>> outside;
    for (size_t k = 0; k < ownWeights.size(); ++k) {
        const double mass = ReadNumber(weightBoxes_[2 * k]);
        const double angle = ReadNumber(weightBoxes_[2 * k + 1]);
        c.outsideWeights.push_back(mass);
        c.outsideWeights.push_back(angle);
        // Weights are compared as vectors, so angles around 0 degrees cause no jump: 10 at 359 and
        // 10 at 1 degree differ by about 0.35, an error of 3.5 %.
        outside.push_back(r6600::complex_from_polar_deg(mass, angle));
        largestOutside = std::max(largestOutside, std::abs(outside.back()));
    }
    // A second loop is needed because errors2 divides by the largest outside weight, which is
    // known once all planes have been read.
    for (size_t k = 0; k < ownWeights.size(); ++k) {
        const std::complex<double> own =
            r6600::complex_from_polar_deg(ownWeights[k].mass, ownWeights[k].angle);
        const double d = std::abs(own - outside[k]);
        c.ownWeights.push_back(ownWeights[k].mass);
        c.ownWeights.push_back(ownWeights[k].angle);
        // With outside weights 10 and 2 and a difference of 0.5 on both planes, errors1 gets 5 and
        // 25 %, errors2 gets 5 and 5 %. The second measure keeps a small weight from dominating.
        c.errors1.push_back(d / std::abs(outside[k]) * 100.0);
        c.errors2.push_back(d / largestOutside * 100.0);
    }
    c.maxError1 = largest(c.errors1);
    c.maxError2 = largest(c.errors2);
    c.ownResiduals = ownResiduals;
    for (size_t k = 0; k < ownResiduals.size() && k < residualBoxes_.size(); ++k)
        c.outsideResiduals.push_back(ReadNumber(residualBoxes_[k]));
    const double largestOwnResidual = largest(c.ownResiduals);
    const double largestOutsideResidual = largest(c.outsideResiduals);
    // The sign matters: 1.2 against an outside 1.0 gives +20 %, 0.8 gives -20 %. A positive value
    // means the own solution leaves the larger residual.
    c.residualError = (largestOwnResidual - largestOutsideResidual) / largestOutsideResidual * 100.0;

    // The outside values divide: a zero weight or residual (or a text read as infinity) has no
    // error to count and would put NaN into the order of the worst cases.
    const bool comparable =
        std::all_of(c.errors1.begin(), c.errors1.end(), [](double e) { return std::isfinite(e); }) &&
        std::all_of(c.errors2.begin(), c.errors2.end(), [](double e) { return std::isfinite(e); }) &&
        std::isfinite(c.residualError);
    if (!comparable) {
        utils::log_line(L"BalancerCrossCheck: case skipped, an outside weight or residual is 0 or not a number");
        StartNewCase();
        return;
    }

    ++tested_;
    auto count = [this](Counter counter, bool condition) {
        if (condition)
            ++counters_[counter];
    };
    // The counters are cumulative, not separate bins: an error of 12 % raises all three of its
    // group.
    count(kError1Above1, c.maxError1 > 1);
    count(kError1Above5, c.maxError1 > 5);
    count(kError1Above10, c.maxError1 > 10);
    count(kError2Above1, c.maxError2 > 1);
    count(kError2Above5, c.maxError2 > 5);
    count(kError2Above10, c.maxError2 > 10);
    const double r = c.residualError;
    count(kResidualAbove0, r > 0);
    count(kResidualAbove5, r > 5);
    count(kResidualAbove10, r > 10);
    count(kResidualAbove25, r > 25);
    // The lower side includes its limit: r = 0 counts here, and r = -7 counts here and under -5.
    count(kResidualNotAbove0, r <= 0);
    count(kResidualNotAboveMinus5, r <= -5);
    count(kResidualNotAboveMinus10, r <= -10);
    count(kResidualNotAboveMinus25, r <= -25);

    // The order matters: the statistics print worst_, so the case has to be filed first, and
    // StartNewCase clears current_, to which c refers, so it comes last.
    KeepWorstCase();
    WriteStatistics();
    StartNewCase();
}

bool BalancerCrossCheck::KeepWorstCase() {
    // Finds the first entry not larger than the new one, which keeps the list descending by signed
    // error. Adding 20 to 30, 20, 10 puts it before the old 20. A NaN would break this order,
    // hence the check in Run.
    const auto place = std::find_if(worst_.begin(), worst_.end(), [this](const CrossCheckCase& listed) {
        return !(listed.residualError > current_.residualError);
    });
    if (place != worst_.end()) {
        worst_.insert(place, current_);
        // What falls off is the former last entry, not the new case, which was inserted in front
        // of an existing one.
        if (worst_.size() > kWorstCases)
            worst_.resize(kWorstCases);
        return true;
    }
    // Reached when the case is smaller than all entries or the list is empty: it is appended while
    // there is room and rejected once the list is full.
    if (worst_.size() < kWorstCases) {
        worst_.push_back(current_);
        return true;
    }
    return false;
}

// Points come first in the name: 4 points and 2 planes give morvane_4x2.txt.
std::wstring BalancerCrossCheck::StatisticsPath() const {
    return r6600::path_join(r6600::path_join(app_paths().data_dir, L"morvane"),
                            fmt::sprintf(L"morvane_%dx%d.txt", points_, planes_));
}

void BalancerCrossCheck::WriteStatistics() const {
    const std::wstring folder = r6600::path_join(app_paths().data_dir, L"morvane");
    utils::create_directory_tree(folder, true);  // its error goes to the caller

    const std::array<int, kCounterCount>& n = counters_;
    // The whole text is built in memory and then replaces the file, so each write covers all cases
    // since construction, not just the latest.
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line(fmt::sprintf("tested: %d, residual error >0%%: %4d, residual error >+5%%: %4d, "
                      "residual error >+10%%: %4d, residual error >+25%%: %4d",
                      tested_, n[kResidualAbove0], n[kResidualAbove5], n[kResidualAbove10],
                      n[kResidualAbove25]));
    line(fmt::sprintf("tested: %d, residual error <0%%: %4d, residual error <-5%%: %4d, "
                      "residual error <-10%%: %4d, residual error <-25%%: %4d",
                      tested_, n[kResidualNotAbove0], n[kResidualNotAboveMinus5],
                      n[kResidualNotAboveMinus10], n[kResidualNotAboveMinus25]));
    line(fmt::sprintf("tested: %d, error1 >1%%: %d, error1 >5%%: %d, error1 >10%%: %d", tested_,
                      n[kError1Above1], n[kError1Above5], n[kError1Above10]));
    line(fmt::sprintf("tested: %d, error2 >1%%: %d, error2 >5%%: %d, error2 >10%%: %d", tested_,
                      n[kError2Above1], n[kError2Above5], n[kError2Above10]));
    // Puts two lists on one line, a before b, with two decimals and a comma after each value; the
    // error lines pass an empty b.
    auto values = [](std::string text, const std::vector<double>& a, const std::vector<double>& b) {
        for (double v : a)
            text += fmt::sprintf("%6.2f, ", v);
        for (double v : b)
            text += fmt::sprintf("%6.2f, ", v);
        return text;
    };
    // worst_ is sorted, so the largest residual error comes first in the file.
    for (const CrossCheckCase& c : worst_) {
        line("");
        line(fmt::sprintf("residual error [%%]: %6.2f", c.residualError));
        std::string inputs = "input: ";
        for (const std::string& text : c.inputs)
            inputs += text + ", ";
        line(inputs);
        line(values("outputVorla:  ", c.ownWeights, c.ownResiduals));
        line(values("outputMorvane:  ", c.outsideWeights, c.outsideResiduals));
        line(values("errorPercent1: ", c.errors1, {}));
        line(values("errorPercent2: ", c.errors2, {}));
    }
    // A failed write is logged and otherwise ignored: the numbers stay in memory and the next
    // counted case writes them again.
    if (r6600::save_file_replacing(StatisticsPath(), out) != r6600::NoError)
        utils::log_line(L"BalancerCrossCheck: statistics file not written");
}
