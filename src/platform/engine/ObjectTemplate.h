#pragma once
// An object tree kept outside every scene, to be copied into scenes with
// Instantiate. Its objects never receive hooks. Build one from code:
//
//     ObjectTemplate bullet("Bullet");
//     bullet.root().AddComponent<Bullet>()->speed = 12;
//     bullet.root().CreateChild("Explosion").SetActive(false);
//
// or load it from JSON (TemplateLibrary).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace gr {

class ObjectTemplate {
public:
    explicit ObjectTemplate(std::string name);
    ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    // The template's asset name (the root object's initial name).
    const std::string& name() const { return name_; }
    GameObject& root() { return *objects_.front(); }
    const GameObject& root() const { return *objects_.front(); }
    std::size_t objectCount() const { return objects_.size(); }

    // A new object of the template, under `parent` (which must belong to it).
    GameObject& createObject(std::string name, GameObject* parent);

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace gr
