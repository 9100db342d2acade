#pragma once
// Small scenes for the portal and pick-up tests: the hazard tests' stepped
// engine, the pick-up switch put back after every test, and a vehicle made
// of a root body with solid parts on the vehicle layer.
#include <string>
#include <vector>

#include "bodies/Collectable.h"
#include "hazards/HazardTestSupport.h"

namespace gr::test {

using Events = std::vector<std::string>;

class BodiesTest : public HazardTest {
protected:
    BodiesTest() { Collectable::collect = true; }
    ~BodiesTest() override { Collectable::collect = true; }

    // A vehicle root with a dynamic body and one solid circle per part name,
    // every part on `layer`.
    static GameObject& vehicle(Vector2 at, const std::vector<std::string>& parts = {"Body"},
                               int layer = Layers::VEHICLE) {
        GameObject& root = object("Vehicle", at, layer);
        root.AddComponent<Rigidbody2D>();
        for (const std::string& part : parts) {
            GameObject& child = root.CreateChild(part);
            child.setLayer(layer);
            child.AddComponent<CircleCollider2D>()->setRadius(0.4f);
        }
        return root;
    }
    static Collider2D& part(GameObject& vehicleRoot, int index = 0) {
        return *vehicleRoot.transform().GetChild(index)->gameObject().GetComponent<Collider2D>();
    }
};

}  // namespace gr::test
