/*
 * Turns a balancing setup and a run state into a picture folder and gives that folder to the
 * inherited bitmap player. FolderFor builds the path, Show loads it only when it differs from the
 * current folder, and Play adds the direction. The remembered folder name has to match the loaded
 * frames, so Clear resets both.
 */
#include "balancing/balancer_picture_player.h"

#include <filesystem>
#include <system_error>

#include "core/app_constants.h"
#include "core/paths.h"
#include "system/app_paths.h"

namespace {

using r6600::BalancerPicture;

std::wstring_view picture(BalancerPicture name) {
    return r6600::balancer_picture_name(name);
}

// The type folder of a balancing type; empty for a type without pictures.
std::wstring_view type_folder(int32_t balancingType) {
    switch (balancingType) {
        case 0:
            return picture(BalancerPicture::Type01);
        case 1:
            return picture(BalancerPicture::Type02);
        case 2:
            return picture(BalancerPicture::Type03);
        case 3:
            return picture(BalancerPicture::Type04);
        case 6:
            return picture(BalancerPicture::Type05);
        default:
            return {};
    }
}

}  // namespace

BalancerPicturePlayer::~BalancerPicturePlayer() {
    Clear();
}

std::wstring BalancerPicturePlayer::FolderFor(const r6600::BalancingSetup& setup,
                                              bool basePicture, int plane, int runKind,
                                              int playKind, bool initialRun) {
    const std::wstring& root = app_paths().balancer_pictures_dir;
    const std::wstring none = r6600::path_join(root, picture(BalancerPicture::NoPictures));
    const std::wstring_view type = type_folder(setup.balancingType);
    // The flag follows the type alone: a known type whose folder is missing also falls back to the
    // neutral folder, but leaves the flag false.
    noPictures_ = type.empty();
    if (type.empty())
        return none;

    std::wstring folder = r6600::path_join(root, type);
    const bool right = setup.IsTypeZeroOneOrSix() && setup.viewSide == 0;
    r6600::path_append(folder,
                       picture(right ? BalancerPicture::RightSide : BalancerPicture::LeftSide));
    if (basePicture) {
        r6600::path_append(folder, picture(BalancerPicture::Base));
    } else {
        if (plane == 0)
            r6600::path_append(folder, picture(BalancerPicture::Plane1));
        else if (plane == 1)
            r6600::path_append(folder, picture(BalancerPicture::Plane2));
        // The initial run wins over the run kind, whatever kind is passed with it. Without it,
        // type 0 with viewSide 0, plane 1, run kind 0 and play kind 1 gives
        // 01/right/plane2/trial/plane1/movie.
        if (initialRun) {
            r6600::path_append(folder, picture(BalancerPicture::Initial));
        } else if (runKind == 0) {
            r6600::path_append(folder, picture(BalancerPicture::Trial),
                               picture(BalancerPicture::Plane1));
        } else if (runKind == 1) {
            r6600::path_append(folder, picture(BalancerPicture::Trial),
                               picture(BalancerPicture::Plane2));
        } else if (runKind == -1) {
            r6600::path_append(folder, picture(BalancerPicture::Correction));
        }
        if (playKind == 0)
            r6600::path_append(folder, picture(BalancerPicture::Animation));
        else if (playKind == 1)
            r6600::path_append(folder, picture(BalancerPicture::Movie));
    }
    // With an error code the check reports a failing path as no directory instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(folder), ec))
        return none;
    return folder;
}

bool BalancerPicturePlayer::Show(int maxHeight, bool makeDisabled,
                                 const r6600::BalancingSetup& setup, bool basePicture,
                                 int plane, int runKind, int playKind, bool initialRun) {
    std::wstring folder = FolderFor(setup, basePicture, plane, runKind, playKind, initialRun);
    // FolderFor has already updated the no-pictures flag here, so it fits the setup even when
    // nothing is loaded.
    if (folder == currentFolder_)
        return true;
    currentFolder_ = std::move(folder);
    return Load(std::filesystem::path(currentFolder_), maxHeight, makeDisabled);
}

bool BalancerPicturePlayer::PlaysBackwards(const r6600::BalancingSetup& setup) {
    // With one plane viewSide flips the test; otherwise it plays no part. A rotation of 2 matches
    // no branch and plays forwards.
    if (setup.GetPlaneCount() == 1 && setup.viewSide == 1)
        return setup.rotation == 0;
    if (setup.GetPlaneCount() == 1)
        return setup.rotation == 1;
    return setup.rotation == 0;
}

void BalancerPicturePlayer::Play(const r6600::BalancingSetup& setup, int intervalMs) {
    BitmapPlayer::Play(PlaysBackwards(setup), intervalMs, kFrameBudget);
}

void BalancerPicturePlayer::Clear() {
    BitmapPlayer::Clear();
    // Otherwise the next Show for this folder would return true without loading the freed pictures
    // again.
    currentFolder_.clear();
}
