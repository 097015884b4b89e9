// The state dump.
#include "app/state_dump.h"

#include <fstream>
#include <map>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"

namespace app {
namespace {
// Gathers the running game's state into one JSON object and writes it out as indented text.
// Subsystems register named builder functions in the table held here, which is created on first
// use and so is ready even for a registration made during static initialisation. Build fills in
// the engine's own keys, then runs the registered builders, so a section shows its data as it is
// at the dump, not at registration. WriteFile opens its target before it calls Build.
std::map<std::string, std::function<engine::Json()>>& Sections() {
    static std::map<std::string, std::function<engine::Json()>> sections;
    return sections;
}
}  // namespace

// A second registration under the same name replaces the first. The builder runs at every later
// dump, so whatever it captures must still be alive then.
void StateDump::AddSection(const std::string& name, std::function<engine::Json()> build) { Sections()[name] = std::move(build); }

engine::Json StateDump::Build() {
    using engine::Json;
    Json j = Json::object();
    j["frame"] = engine::Time::frameCount;
    j["time"] = engine::Time::time;
    Json scenes = Json::array();
    auto& world = engine::World::Get();
    for (auto& s : world.scenes()) {
        if (!s->isLoaded) continue;
        Json sj = Json::object();
        sj["name"] = s->name;
        sj["buildIndex"] = s->buildIndex;
        sj["active"] = s.get() == world.activeScene();
        Json objects = Json::array();
        // Flat list in hierarchy order: each entry has its path; children are not nested.
        std::function<void(engine::GameObject*)> add = [&](engine::GameObject* go) {
            objects.push_back(engine::SceneLoader::DumpObject(go, false));
            for (engine::Transform* t : go->transform()->children()) add(t->gameObject());
        };
        for (engine::GameObject* root : s->roots) add(root);
        sj["objects"] = objects;
        scenes.push_back(sj);
    }
    j["scenes"] = scenes;
    j["preferences"] = engine::Preferences::ToJson();
    Json log = Json::array();
    for (auto& e : engine::Log::History()) {
        Json l = Json::object();
        l["level"] = engine::LogLevelName(e.level);
        l["text"] = e.text;
        l["frame"] = e.frame;
        log.push_back(l);
    }
    j["log"] = log;
    // Sections run in name order, since the table is a sorted map. They come last, so a section
    // named like a key set above, such as "log", replaces that key's value.
    for (auto& [name, build] : Sections()) j[name] = build();
    return j;
}

bool StateDump::WriteFile(const std::string& path, std::string& error) {
    // Opening first means a path that cannot be opened is reported without building the dump.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    // Typed text and quoted damaged files may hold bytes that are not UTF-8: they become U+FFFD.
    out << Build().dump(2, ' ', false, engine::Json::error_handler_t::replace) << "\n";
    if (!out) {
        error = "writing '" + path + "' failed";
        return false;
    }
    return true;
}

}  // namespace app
