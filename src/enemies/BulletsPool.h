#pragma once
// The pool of bullets every enemy spaceship of a level fires from. It makes
// copies of the bullet template, preloads ten of them over ten frames when
// it is made, and takes spent bullets back through Bullet::OnUsed.
#include "enemies/Bullet.h"
#include "foundation/Event.h"
#include "platform/pool/ObjectPool.h"

namespace gr {

class BulletsPool : public ObjectPool<Bullet> {
public:
    static constexpr int PRELOAD_COUNT = 10;

    explicit BulletsPool(const ObjectTemplate* bulletTemplate) : ObjectPool<Bullet>(bulletTemplate) {
        returns_ = Bullet::OnUsed.subscribe([this](Bullet& bullet) { Return(&bullet); });
    }

    void StartPreload() { Preload(PRELOAD_COUNT, 1); }

private:
    Subscription returns_;
};

}  // namespace gr
