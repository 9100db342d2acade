#include "platform/ads/Advertising.h"

#include "platform/ads/NoAdvertising.h"

namespace gr {

namespace {
IAdvertising*& installed() {
    static IAdvertising* network = nullptr;
    return network;
}
}  // namespace

void Advertising::setCurrent(IAdvertising* network) { installed() = network; }

IAdvertising& Advertising::current() {
    static NoAdvertising standIn;
    return installed() != nullptr ? *installed() : standIn;
}

}  // namespace gr
