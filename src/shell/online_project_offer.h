#pragma once
// The measurement project that the start offers for the online unit whose configuration is
// present: "Online_<unit name>" in a module's projects directory, made of the unit's sensor
// set-up and its enabled measurements, and its folder on the instrument disc.
//
// The unit's name comes from the configuration file, so it must make one plain name
// component: any other name ("../x", "a/b") offers nothing and deletes nothing. The old
// project is deleted as an entry (a link goes as a link, never followed).
//
// UI thread (the question is a modal box).

#include <functional>
#include <string>
#include <vector>

#include "params/project_item.h"
#include "params/sensor_setup_block.h"

// What the offer takes of the online unit's configuration.
struct OnlineProjectSource {
    std::wstring unitName;
    r6600::SensorSetupBlock sensorSetup;
    std::vector<r6600::ProjectItem> measurements;
    // Whether a measurement is enabled in the configuration; empty: every one.
    std::function<bool(const r6600::ProjectItem&)> enabled;
};

// Asks "Download and overwrite Online_<unit> in analyzer?" (analyser) or "... in runup?";
// on Yes sets changed, sets the old project of that name in projectsDir aside (its folder
// renamed with ".old"), creates it with a root of node type 2 named after it holding the
// sensor set-up, adds a copy of every enabled measurement (node type 3, id other than the
// root's) under the root, saves it, deletes the old one and prepares its folder
// dirName/<project> on the instrument disc. False when nothing was created (not offered,
// No, or a failure, which is logged and gives the old project back).
bool offer_online_project(const OnlineProjectSource& config, const std::wstring& projectsDir,
                          const std::wstring& dirName, bool analyser, bool& changed);
