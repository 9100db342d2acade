#include "enemies/SpaceShip.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

void SpaceShip::Awake() { rigidbody_ = GetComponent<Rigidbody2D>(); }

}  // namespace gr
