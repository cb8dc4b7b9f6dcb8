// pocketsim --serve: the live device as a web page, so that a phone's or a
// tablet's browser drives it with a real finger. The server is a face of the
// live session (LiveSession.h), as the window is: it sends the session's
// pictures (only the regions that changed) and its state, and forwards the
// page's touches, keys and typed text, nothing more.
//
// Every request must carry the token made at start ("?token=..."), else it
// is refused with 403: nobody else on the network can drive or watch the
// device. Endpoints: "/" the page, "/ws" the page's WebSocket, "/screen.png"
// the picture the page shows, "/state" the device's state as JSON.
#pragma once

#include "device/frontend/LiveSession.h"
#include "device/frontend/WebProtocol.h"

namespace pocketsim {

struct ServeSettings {
    LiveSettings live;
    web::ListenAddress address;
};

// Serves until SIGINT or SIGTERM, or until the session ends by itself;
// answers the exit status: the session's, or 2 at once, with a message, when
// the address cannot be listened on.
int serve(const ServeSettings& settings);

}  // namespace pocketsim
