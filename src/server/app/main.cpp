// Serfin: the online unit's server, a foreground process under the service manager or a
// console run.

#include "server/service_control.h"

int main(int argc, char** argv) {
    // The engine watchdog and the command port join the controller's wiring as they come;
    // until then the server runs its logs and its service control alone.
    return ServerMain(argc, argv, ServerStart{});
}
