// Vantri: the analyser program with its user interface.

#include "shell/interactive_run.h"

int main(int argc, char** argv) {
    install_drawing_hooks();
    return run_program(argc, argv, interactive_start_options());
}
