#pragma once
// Requests for the next frame, read by the event loop after each frame (UI thread only).
#include <optional>

namespace qm::app {

struct RepaintRequests {
    bool now = false;
    std::optional<int> after_ms;  // the soonest of all requests this frame
};

void request_repaint();
void request_repaint_after(int ms);
// Hands the requests of the frame to the loop and clears them.
RepaintRequests take_repaint_requests();
const RepaintRequests& peek_repaint_requests();

}  // namespace qm::app
