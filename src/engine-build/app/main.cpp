// Mestro: the online unit's windowless measurement engine. Started and stopped by Serfin;
// with "-proj:" the head-less measurement of a record into a project, as in Vantri.

#include "engine-build/engine_build_start.h"
#include "system/program_log.h"

int main(int argc, char** argv) {
    // The one switch between the two programs built from the same libraries: set before
    // anything else, so every library sees the engine build from its first step.
    set_engine_build(true);
    engine_build::install_engine_build_hooks();
    return run_program(argc, argv, engine_build::engine_start_options());
}
