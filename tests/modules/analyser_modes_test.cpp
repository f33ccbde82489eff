// The analyser screen's four modes: directories, texts and the run-up trend flag.

#include <gtest/gtest.h>

#include "modules/screen_modul_analyser.h"
#include "system/runup_global_settings.h"

namespace {

TEST(AnalyserModes, UnknownIdSetsNoMode) {
    ScreenModulAnalyser screen;
    screen.ChooseMode(4);
    EXPECT_FALSE(screen.IsSavingMode() || screen.IsRunupMode());
    EXPECT_TRUE(screen.moduleDirectory.empty());
    EXPECT_TRUE(screen.directoryName.empty());
}

}  // namespace
