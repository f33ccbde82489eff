// Vantri: the analyser program with its user interface, or, with "-proj:", the headless
// measurement of a record into a project.

#include "shell/interactive_run.h"
#include "program/vantri_program.h"

int main(int argc, char** argv) {
    install_vantri_program();
    return run_program(argc, argv, interactive_start_options());
}
