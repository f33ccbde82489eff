#pragma once
// The command port's accept thread and client sessions.
//
// The accept thread (CCmdServerThread, the controller's accept body) takes connections from
// the listening socket and gives each admitted peer a session thread (CmdClientThread):
// receive one frame, run its command (server/cmd_commands.h), send one reply, again, until
// the connection ends. Peers outside the allowed list are closed at once ("TCP : connection
// from %s refused"); beyond the session limit a connection is closed ("TCP : too many
// sessions"). A failed accept backs off from 1 ms, doubling to 1 s, so a full descriptor
// table does not spin. Sessions are tracked: when the accept thread ends (the controller's
// Stop shut the listener down) it shuts every session's socket down and joins them.
//
// The access comes from "Serfin.ini" [Socket] (ListenAddress, AllowedClients, MaxSessions,
// MaxPayloadMB), read when the listener is made.
//
// Threads: the accept thread and one thread per session; the session list has its own lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/cmd_server.h"

class R5100Socket;

struct CmdAccess {
    std::string listenAddress = "127.0.0.1";
    std::vector<std::string> allowedClients{"127.0.0.1", "::1"};
    int32_t maxSessions = 16;
    uint32_t maxPayloadBytes = 256u * 1024 * 1024;

    static CmdAccess FromSettings();
};

// The listening socket for the access's address.
std::unique_ptr<CmdListener> MakeCmdListener(const CmdAccess& access);
// The accept thread's body with the access rules.
void CCmdServerThread(CCmdServer& server, CmdListener& listener, const CmdAccess& access);
// The controller's wiring of both, with the settings' access.
void add_command_port(CmdServerBodies& bodies);

// One session over the accepted socket (owned); returns when the connection ends.
void CmdClientThread(CCmdServer& server, R5100Socket& socket, uint32_t maxPayloadBytes);
