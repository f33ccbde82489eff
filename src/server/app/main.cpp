// Serfin: the online unit's server, a foreground process under the service manager or a
// console run.

#include "server/cmd_session.h"
#include "server/engine_watchdog.h"
#include "server/service_control.h"

int main(int argc, char** argv) {
    ServerStart start;
    start.bodies.watchdog = WatchdogThread;
    add_command_port(start.bodies);
    return ServerMain(argc, argv, start);
}
