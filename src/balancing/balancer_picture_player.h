#pragma once
// BalancerPicturePlayer: the rotor pictures of the classic balancer. It picks the picture
// folder that fits a balancing setup and the state of a run and plays it as a
// BitmapPlayer. The basic settings dialog owns one (the rotor arrangement); every plane
// column of the balancer's measurement window owns two.
//
// The folders lie below the program's "Bmp/balancer" (app_paths().balancer_pictures_dir):
//   "01" … "05" for the balancing types 0, 1, 2, 3 and 6 (any other type: "none", and the
//   no-pictures flag), then "right" (types 0, 1 and 6 seen from the right) or "left",
//   then either "base" (the settings dialog's picture, nothing after it) or
//   "plane1"/"plane2" for the plane index 0/1, "init" for the initial run or else the run
//   kind ("trial/plane1" for 0, "trial/plane2" for 1, "correction" for -1), and last
//   "anim"/"movie" for the play kind 0/1. A component without a value is left out. A
//   folder that does not exist gives "none" below "balancer"; the program ships "none"
//   with one neutral frame, so every state has a picture to show.
//
// UI-thread window.

#include <string>

#include "params/balancing_setup.h"
#include "widgets/bitmap_player.h"

class BalancerPicturePlayer : public widgets::BitmapPlayer {
  public:
    // The frame budget handed to BitmapPlayer::Play.
    static constexpr int kFrameBudget = 14;

    BalancerPicturePlayer() = default;
    ~BalancerPicturePlayer() override;

    // The player's folder for the setup and state (see the header comment); sets or clears
    // the no-pictures flag by the setup's balancing type.
    std::wstring FolderFor(const r6600::BalancingSetup& setup, bool basePicture, int plane,
                           int runKind, int playKind, bool initialRun);
    // Loads the folder of the state unless it is the current folder already (true without
    // loading); otherwise the folder becomes the current one and the result is the loader's
    // (BitmapPlayer::Load with the largest height and the disabled-picture flag).
    bool Show(int maxHeight, bool makeDisabled, const r6600::BalancingSetup& setup,
              bool basePicture, int plane, int runKind, int playKind, bool initialRun);
    // Plays the loaded pictures; the direction follows the setup (PlaysBackwards).
    void Play(const r6600::BalancingSetup& setup, int intervalMs);
    // Stops playing: timers killed, back to the first frame, repainted.
    void Pause() { Stop(); }
    // Stops, frees the pictures and forgets the current folder.
    void Clear();

    // BitmapPlayer's backward timer (1) plays when this is true: with one plane seen from
    // the left for a clockwise rotation, with one plane otherwise for a counter-clockwise
    // one, with two planes for a clockwise one.
    static bool PlaysBackwards(const r6600::BalancingSetup& setup);

    const std::wstring& CurrentFolder() const { return currentFolder_; }
    bool HasNoPictures() const { return noPictures_; }

  private:
    std::wstring currentFolder_;
    bool noPictures_ = false;
};
