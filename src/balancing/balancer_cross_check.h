#pragma once
// BalancerCrossCheck: a development harness of the advanced balancer. It types the inputs of
// a test case into the outside balancing program "Morvane" (through a CrossCheckPeer), and
// after the advanced balancer computed the case it reads the outside program's correction
// weights and residual vibrations, compares them with its own, keeps counters over all cases
// and the 100 cases with the largest residual error, and rewrites the statistics file
// "morvane/morvane_<points>x<planes>.txt" of the data directory after every case.
//
// It never starts the outside program nor presses its buttons; without its window the box
// lists stay empty and nothing is typed or compared. A case whose outside values cannot be
// compared (a weight or the largest residual of 0, or a value that is not finite) is skipped
// with a log line: it is not counted and not kept. The peer is borrowed for the harness's
// life. UI thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "balancing/cross_check_peer.h"

struct CrossCheckCase {
    std::vector<std::string> inputs;  // the texts typed, in the ANSI code page
    std::vector<double> outsideWeights;  // mass, angle (degrees) per plane
    std::vector<double> ownWeights;
    std::vector<double> outsideResiduals;  // per point
    std::vector<double> ownResiduals;
    std::vector<double> errors1;  // per plane, percent of the plane's outside weight
    std::vector<double> errors2;  // per plane, percent of the largest outside weight
    double maxError1 = 0.0;
    double maxError2 = 0.0;
    double residualError = 0.0;  // percent
};

struct CrossCheckWeight {
    double mass = 0.0;
    double angle = 0.0;  // degrees
};

class BalancerCrossCheck {
  public:
    static constexpr size_t kWorstCases = 100;

    // Counter indexes: error 1 above 1, 5, 10 %; error 2 above 1, 5, 10 %; residual error
    // above 0, 5, 10, 25 %; residual error not above 0, -5, -10, -25 %.
    enum Counter {
        kError1Above1, kError1Above5, kError1Above10,
        kError2Above1, kError2Above5, kError2Above10,
        kResidualAbove0, kResidualAbove5, kResidualAbove10, kResidualAbove25,
        kResidualNotAbove0, kResidualNotAboveMinus5, kResidualNotAboveMinus10,
        kResidualNotAboveMinus25,
        kCounterCount
    };

    // With the program's peer (which finds nothing).
    BalancerCrossCheck(int points, int planes);
    BalancerCrossCheck(int points, int planes, CrossCheckPeer& peer);

    // Types the text into the next input box, when one remains.
    void SetNextInput(const std::wstring& text);
    void ResetInput();
    // Compares the case with the outside program's results (one weight per plane, one
    // residual per point), then starts a new case.
    void Run(const std::vector<CrossCheckWeight>& ownWeights, const std::vector<double>& ownResiduals);
    // Puts the current case into the worst-case list; true when it was added.
    bool KeepWorstCase();

    int Tested() const { return tested_; }
    const std::array<int, kCounterCount>& Counters() const { return counters_; }
    const std::vector<CrossCheckCase>& WorstCases() const { return worst_; }
    const std::vector<CrossCheckPeer::Handle>& InputBoxes() const { return inputBoxes_; }
    const std::vector<CrossCheckPeer::Handle>& WeightBoxes() const { return weightBoxes_; }
    const std::vector<CrossCheckPeer::Handle>& ResidualBoxes() const { return residualBoxes_; }
    // The statistics file's path.
    std::wstring StatisticsPath() const;

  private:
    void FindControls();
    void FindTabbedControls(CrossCheckPeer::Handle page);
    void FindFrameControls(CrossCheckPeer::Handle window);
    std::vector<CrossCheckPeer::Handle> VisibleChildren(CrossCheckPeer::Handle window,
                                                        std::wstring_view className);
    // The box's text with "," read as ".", as its leading number (0 when there is none).
    double ReadNumber(CrossCheckPeer::Handle box);
    void WriteStatistics() const;
    void StartNewCase();

    CrossCheckPeer& peer_;  // borrowed
    int points_;
    int planes_;
    std::vector<CrossCheckPeer::Handle> inputBoxes_;
    std::vector<CrossCheckPeer::Handle> weightBoxes_;
    std::vector<CrossCheckPeer::Handle> residualBoxes_;
    size_t nextBox_ = 0;
    CrossCheckCase current_;
    std::vector<CrossCheckCase> worst_;
    int tested_ = 0;
    std::array<int, kCounterCount> counters_{};
};
