// Serfin: the online unit's server, a foreground process under the service manager or a
// console run.

#include "server/engine_watchdog.h"
#include "server/service_control.h"

int main(int argc, char** argv) {
    // The command port joins the controller's wiring when it comes; the engine watchdog
    // runs now.
    ServerStart start;
    start.bodies.watchdog = WatchdogThread;
    return ServerMain(argc, argv, start);
}
