// The state hash: FNV-1a over the parts of the state that a replay must reproduce.
#include "app/state_hash.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/preferences.h"
#include "rope/pin.h"
#include "rope/pull_rope.h"

namespace app {
namespace {

// Boils the game's state down to 64 bits by feeding it through one running hash. Compute visits
// the loaded scenes and HashObject descends from each root, parents before children, all adding to
// the same hasher. The order of feeding is part of the result, so reordering siblings, or the
// calls here, changes the number even when the values are equal.
class Fnv1a {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            // The XOR comes before the multiplication, which is what makes this FNV-1a and not
            // FNV-1. The product wraps modulo 2^64, as the algorithm requires.
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    void Text(std::string_view s) {
        const uint64_t n = s.size();
        Bytes(&n, sizeof n);  // the length first, so "ab"+"c" differs from "a"+"bc"
        Bytes(s.data(), s.size());
    }
    // Hashing the bits leaves no tolerance: 0.0f and -0.0f compare equal but hash differently.
    void Float(float f) { Bytes(&f, sizeof f); }
    void Vec(engine::Vec3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Flag(bool b) {
        const unsigned char c = b ? 1 : 0;
        Bytes(&c, 1);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

void HashObject(const engine::GameObject* go, Fnv1a& h) {
    const engine::Transform* t = go->transform();
    h.Text(go->path());
    h.Flag(go->activeSelf());
    h.Vec(t->position());
    const engine::Quat q = t->rotation();
    h.Float(q.x);
    h.Float(q.y);
    h.Float(q.z);
    h.Float(q.w);
    h.Vec(t->lossyScale());
    if (const auto* rope = go->GetComponent<PullRope>()) {
        // The tag makes the component's presence count and keeps a rope's flag distinct from a
        // pin's.
        h.Text("rope");
        h.Flag(rope->IsDocked());
        for (const engine::Vec3& p : rope->ConnectedPoints()) h.Vec(p);
    }
    if (const auto* pin = go->GetComponent<Pin>()) {
        h.Text("pin");
        h.Flag(pin->IsOn());
    }
    for (const engine::Transform* c : t->children()) HashObject(c->gameObject(), h);
}

}  // namespace

uint64_t StateHash::Compute() {
    Fnv1a h;
    for (const auto& scene : engine::World::Get().scenes()) {
        if (!scene->isLoaded) continue;
        h.Text(scene->name);
        for (const engine::GameObject* root : scene->roots) HashObject(root, h);
    }
    h.Text(engine::DumpJson(engine::Preferences::ToJson()));
    return h.value();
}

std::string StateHash::ToHex(uint64_t hash) {
    // Sixteen digits and the terminating null. Padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace app
