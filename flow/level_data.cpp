// The level catalog: loading, the wrappers' codecs and the numbering rules.
#include "flow/level_data.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/platform/preferences.h"
#include "engine/render/asset_fields.h"
#include "engine/scene/content.h"

// Turns a catalog's JSON text into a LevelData and derives the order and numbers of its levels.
// Load looks in the cache by path, else reads the content file and hands the text to Parse, which
// fills the fields through VisitFields and the codecs and then runs Validate; a catalog that fails
// a step is neither returned nor cached. NumberedLevels counts through SortedGroups, so both agree
// on group positions. The codecs store the list wrappers as arrays and a whole catalog as its
// path.
void engine::FieldCodec<SceneField, void>::Load(const FieldJson& j, SceneField& v, FieldVisitor&) {
    if (j.is_null()) {
        v.m_SceneName.clear();
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a scene name");
    v.m_SceneName = j.get<std::string>();
}

engine::FieldJson engine::FieldCodec<SceneField, void>::Dump(const SceneField& v, FieldVisitor&) {
    return v.m_SceneName;
}

void LevelConfig::VisitFields(engine::FieldVisitor& v) {
    v.Field("scene", scene);
    v.Field("illustration", illustration);
    v.Field("requiresAd", requiresAd);
    v.Field("isVIP", isVIP);
}

void GroupData::VisitFields(engine::FieldVisitor& v) {
    v.Field("requiredLevels", requiredLevels);
    v.Field("AllLevels", AllLevels);
}

void engine::FieldCodec<LevelConfigWrapper, void>::Load(const FieldJson& j, LevelConfigWrapper& v,
                                                        FieldVisitor& visitor) {
    // Delegating to the vector codec gives the wrapper the same form in the file as a bare vector.
    FieldCodec<std::vector<LevelConfig>>::Load(j, v.items(), visitor);
}
engine::FieldJson engine::FieldCodec<LevelConfigWrapper, void>::Dump(LevelConfigWrapper& v, FieldVisitor& visitor) {
    return FieldCodec<std::vector<LevelConfig>>::Dump(v.items(), visitor);
}
void engine::FieldCodec<GroupDataWrapper, void>::Load(const FieldJson& j, GroupDataWrapper& v, FieldVisitor& visitor) {
    FieldCodec<std::vector<GroupData>>::Load(j, v.items(), visitor);
}
engine::FieldJson engine::FieldCodec<GroupDataWrapper, void>::Dump(GroupDataWrapper& v, FieldVisitor& visitor) {
    return FieldCodec<std::vector<GroupData>>::Dump(v.items(), visitor);
}

void LevelData::VisitFields(engine::FieldVisitor& v) { v.Field("AllGroups", AllGroups); }

// The pointers lead into AllGroups and hold only until that list changes. Requirements 10, 0, 10
// come out as authoring positions 1, 0, 2; a plain sort could swap the equal two.
std::vector<const GroupData*> LevelData::SortedGroups() const {
    std::vector<const GroupData*> out;
    for (const GroupData& g : AllGroups) out.push_back(&g);
    std::stable_sort(out.begin(), out.end(),
                     [](const GroupData* a, const GroupData* b) { return a->requiredLevels < b->requiredLevels; });
    return out;
}

std::vector<LevelData::NumberedLevel> LevelData::NumberedLevels() const {
    std::vector<NumberedLevel> out;
    int number = 1;
    auto groups = SortedGroups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        for (int k = 0; k < groups[g]->AllLevels.Count(); ++k) {
            // number runs on across groups while k restarts: after a first group of 3, the next
            // group's first level is number 4 with index 0.
            out.push_back({g, number++, k, groups[g], &groups[g]->AllLevels[k]});
        }
    }
    return out;
}

int LevelData::LevelCount() const {
    int n = 0;
    for (const GroupData& g : AllGroups) n += g.AllLevels.Count();
    return n;
}

// The index is the sorted position, so stored progress stays with a group only while its place in
// that order is kept.
std::string LevelData::ProgressKey(int groupIndex) { return "Level" + std::to_string(groupIndex); }

bool LevelData::TutorialDone() { return engine::Preferences::GetInt(kTutorialKey, 0) != 0; }

std::string LevelData::Validate() const {
    for (int i = 0; i < AllGroups.Count(); ++i) {
        const GroupData& g = AllGroups[i];
        if (g.AllLevels.Count() > kMaxLevelsPerGroup) {
            return "group " + std::to_string(i) + " (requiredLevels " + std::to_string(g.requiredLevels) + ") holds " +
                   std::to_string(g.AllLevels.Count()) + " levels; a group holds at most " +
                   std::to_string(kMaxLevelsPerGroup) + ", one progress bit each";
        }
    }
    return {};
}

namespace {

// Each entry shares ownership, so a loaded catalog lives on until ClearCache even when nobody else
// holds it.
std::map<std::string, std::shared_ptr<LevelData>>& Cache() {
    static std::map<std::string, std::shared_ptr<LevelData>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<LevelData> LevelData::Parse(const std::string& text, const std::string& name, std::string& error) {
    engine::Json json;
    if (!engine::ParseJson(text, json, error)) return nullptr;
    if (!json.is_object()) {
        error = "a level catalog is a JSON object with \"AllGroups\"";
        return nullptr;
    }
    auto catalog = std::make_shared<LevelData>();
    catalog->path = name;
    engine::FieldVisitor visitor(engine::FieldVisitor::Mode::Load, &json, nullptr);
    catalog->VisitFields(visitor);
    if (!visitor.errors().empty()) {
        error.clear();
        // Joins every field error, so one load reports them all; error is empty before the first
        // one, which therefore gets no separator.
        for (auto& e : visitor.errors()) error += (error.empty() ? "" : "; ") + e;
        return nullptr;
    }
    // Also leaves error empty on success.
    error = catalog->Validate();
    if (!error.empty()) return nullptr;
    return catalog;
}

std::shared_ptr<LevelData> LevelData::Load(const std::string& contentPath) {
    auto& cache = Cache();
    if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
    std::string text, error;
    if (!engine::Content::ReadText(contentPath, text, error)) {
        engine::Log::Error("Level catalog '" + contentPath + "': " + error);
        return nullptr;
    }
    auto catalog = Parse(text, contentPath, error);
    if (!catalog) {
        engine::Log::Error("Level catalog '" + contentPath + "': " + error);
        return nullptr;
    }
    // Reached only on success; after a failure the next request reads the file again.
    cache[contentPath] = catalog;
    return catalog;
}

// Holders of a shared_ptr keep their catalog; the next Load builds a new one.
void LevelData::ClearCache() { Cache().clear(); }

void engine::FieldCodec<std::shared_ptr<LevelData>, void>::Load(const FieldJson& j, std::shared_ptr<LevelData>& v,
                                                                 FieldVisitor&) {
    // Null and an empty path both mean no catalog, which is not an error.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a level catalog path");
    v = LevelData::Load(j.get<std::string>());
    // The cause is already in the log from LevelData::Load; this message only names the path.
    if (!v) throw std::runtime_error("cannot load level catalog '" + j.get<std::string>() + "'");
}

engine::FieldJson engine::FieldCodec<std::shared_ptr<LevelData>, void>::Dump(const std::shared_ptr<LevelData>& v,
                                                                              FieldVisitor&) {
    if (!v) return nullptr;
    // A catalog built in code may have an empty path, which the codec's Load reads back as none.
    return v->path;
}
