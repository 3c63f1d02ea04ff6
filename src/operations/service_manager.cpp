/*
 * Sends ready and stopping states to systemd through sd_notify; without VARONTE_HAVE_SYSTEMD both
 * functions do nothing.
 */
#include "operations/service_manager.h"

#include <string>

#ifdef VARONTE_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace varonte::operations {

void notify_ready([[maybe_unused]] std::uint16_t port) {
#ifdef VARONTE_HAVE_SYSTEMD
  const std::string state = "READY=1\nSTATUS=Listening on port " + std::to_string(port);
  sd_notify(0, state.c_str());
#endif
}

void notify_stopping() {
#ifdef VARONTE_HAVE_SYSTEMD
  sd_notify(0, "STOPPING=1");
#endif
}

}  // namespace varonte::operations
