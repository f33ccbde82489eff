// Vantri: the analyser program with its user interface.

#include "shell/interactive_run.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, interactive_start_options());
}
