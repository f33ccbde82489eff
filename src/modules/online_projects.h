#pragma once
// The start's offer of the online unit's projects: when the unit's configuration is present
// (online::OnlineSetup, not applied), "Online_<project name>" is offered in the analyser
// and then in the run-up projects, made of the unit's sensor set-up and the measurements
// whose inputs the configuration enables (shell/online_project_offer.h); after a Yes the
// unit's board sensor settings go to the instrument. "scriptEx.cfg" is merged into the
// settings in any case. The main dialog runs it while "Loading..." is shown
// (MainDialogServices::createOnlineProjects). UI thread.

void create_online_projects();
