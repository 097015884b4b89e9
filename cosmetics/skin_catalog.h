// Shared by the skin catalogs: loading a catalog file into a cached object and picking a skin
// index (random for -1, skin 0 for a stale index).
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/scene/content.h"
#include "engine/scene/field_visitor.h"

namespace skin_catalog {

// The index GetSkin uses for `requested` in a catalog of `count` skins; -1 when it is empty.
inline int PickIndex(int requested, int count, const std::string& catalogName) {
    // Tested first because the random range 0 to count - 1 needs at least one skin.
    if (count <= 0) {
        engine::Log::Warning("Skin catalog '" + catalogName + "' is empty");
        return -1;
    }
    if (requested == -1) {
        // Seeded on the first random request only; later requests continue the same sequence.
        static std::mt19937 rng{std::random_device{}()};
        return std::uniform_int_distribution<int>(0, count - 1)(rng);
    }
    // -1 has been handled above. In a catalog of 5, both -2 and 5 end here and give 0, while 4 is
    // returned unchanged.
    if (requested < 0 || requested >= count) {
        engine::Log::Warning("Skin " + std::to_string(requested) + " is not in catalog '" + catalogName +
                             "' (" + std::to_string(count) + " skins); using skin 0");
        return 0;
    }
    return requested;
}

template <class Catalog>
std::map<std::string, std::shared_ptr<Catalog>>& Cache() {
    // Each Catalog type has its own map, because every instantiation of the template has its own
    // static.
    static std::map<std::string, std::shared_ptr<Catalog>> cache;
    return cache;
}

template <class Catalog>
std::shared_ptr<Catalog> Load(const std::string& contentPath) {
    auto& cache = Cache<Catalog>();
    if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
    std::string text, error;
    engine::Json json;
    // Parsing runs only if the read succeeded, so the log shows the error of the step that failed.
    if (!engine::Content::ReadText(contentPath, text, error) || !engine::ParseJson(text, json, error)) {
        engine::Log::Error("Skin catalog '" + contentPath + "': " + error);
        return nullptr;
    }
    auto catalog = std::make_shared<Catalog>();
    catalog->path = contentPath;
    engine::FieldVisitor visitor(engine::FieldVisitor::Mode::Load, &json, nullptr);
    catalog->VisitFields(visitor);
    // One bad field discards the whole catalog. Failures return before the cache is written, so
    // the next Load of the path tries the file again.
    if (!visitor.errors().empty()) {
        for (auto& e : visitor.errors()) engine::Log::Error("Skin catalog '" + contentPath + "': " + e);
        return nullptr;
    }
    cache[contentPath] = catalog;
    return catalog;
}

template <class Catalog>
void LoadField(const engine::FieldJson& j, std::shared_ptr<Catalog>& v) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a catalog path");
    v = Load<Catalog>(j.get<std::string>());
    // v is already null at this point, so a failed load does not leave the earlier catalog in the
    // field.
    if (!v) throw std::runtime_error("cannot load catalog '" + j.get<std::string>() + "'");
}

template <class Catalog>
engine::FieldJson DumpField(const std::shared_ptr<Catalog>& v) {
    // Writes the form LoadField accepts: null for no catalog, otherwise just the path, without the
    // catalog's contents.
    if (!v) return nullptr;
    return v->path;
}

}  // namespace skin_catalog
