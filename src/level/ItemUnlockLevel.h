#pragma once
// The unlock table: asset name of a vehicle or rocket record -> the level
// number from which the shops sell it.
#include <cstdint>
#include <string>

#include "foundation/SerializableDictionary.h"

namespace gr {

using ItemUnlockLevel = SerializableDictionary<std::string, std::int32_t>;

}  // namespace gr
