/*
 * Collects repaint requests in one shared record until the loop takes them.
 */
#include "repaint.hpp"

#include <algorithm>

namespace qm::app {

namespace {
RepaintRequests g_requests;
}

void request_repaint() { g_requests.now = true; }

void request_repaint_after(int ms) {
    // Negative delays count as zero, and the shortest wins: 500 followed by 200 leaves 200.
    ms = std::max(ms, 0);
    g_requests.after_ms = g_requests.after_ms ? std::min(*g_requests.after_ms, ms) : ms;
}

RepaintRequests take_repaint_requests() {
    RepaintRequests r = g_requests;
    g_requests = {};
    return r;
}

const RepaintRequests& peek_repaint_requests() { return g_requests; }

}  // namespace qm::app
