#pragma once
// The address of the peer of a connected TCP socket (the data server names its clients
// with it). Thread-safe: server threads call it concurrently.

#include <string>

#include "system/utils_error.h"

struct sockaddr;

namespace utils {

// Fills the peer's address (the 16 bytes of a socket address). Throws
// UtilsErrorWinError "Error while getting socket ip address" with the system error.
void peer_address(int socket, sockaddr& out);

// The peer's dotted IPv4 address; "???" when it cannot be had or is not IPv4 (a failure
// is logged).
std::wstring peer_ip_text(int socket);

}  // namespace utils
