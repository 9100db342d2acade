/*
 * Keeps one process-wide network pointer, which current() reads afresh on each call, so a
 * reference obtained earlier does not follow a later setCurrent.
 */
#include "platform/ads/Advertising.h"

#include "platform/ads/NoAdvertising.h"

namespace gr {

namespace {
IAdvertising*& network() {
    static IAdvertising* installedNetwork = nullptr;
    return installedNetwork;
}
}  // namespace

void Advertising::setCurrent(IAdvertising* installing) { network() = installing; }

bool Advertising::installed() { return network() != nullptr; }

IAdvertising& Advertising::current() {
    static NoAdvertising standIn;
    return network() != nullptr ? *network() : standIn;
}

}  // namespace gr
