/*
 * Holds the one process-wide pointer to the installed services and falls back to a headless
 * instance while it is null. The installed object must outlive its use, since only its address is
 * kept.
 */
#include "platform/app/Application.h"

#include "platform/app/HeadlessApplicationServices.h"

namespace gr {

namespace {
IApplicationServices*& installed() {
    static IApplicationServices* services = nullptr;
    return services;
}
}  // namespace

void Application::setServices(IApplicationServices* services) { installed() = services; }

IApplicationServices& Application::services() {
    static HeadlessApplicationServices fallback;
    return installed() != nullptr ? *installed() : fallback;
}

}  // namespace gr
