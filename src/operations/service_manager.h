#pragma once
// Tells systemd (a unit of Type=notify) how the service stands. Does nothing when the program
// was not started by systemd or was built without libsystemd.
#include <cstdint>

namespace varonte::operations {

// The server listens and answers: systemd considers the unit started.
void notify_ready(std::uint16_t port);
// The server is stopping: requests in progress finish, then the process exits.
void notify_stopping();

}  // namespace varonte::operations
