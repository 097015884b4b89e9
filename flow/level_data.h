// The level catalog: groups of levels in authoring order, the numbering rules that turn catalog
// positions into group indices, global level numbers and progress bits, and its loading from a
// content file ("catalogs/levels.json"), shared read-only like the skin catalogs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/field_visitor.h"

// A scene reference by name. The running game loads levels by build index and never reads it;
// it keeps the catalog and the build list checkable against each other.
class SceneField {
public:
    SceneField() = default;
    explicit SceneField(std::string name) : m_SceneName(std::move(name)) {}

    const std::string& SceneName() const { return m_SceneName; }
    // Ordinal equality of the names.
    bool Equals(const SceneField* other) const { return other && other->m_SceneName == m_SceneName; }
    bool operator==(const SceneField& other) const { return m_SceneName == other.m_SceneName; }
    std::size_t Hash() const { return std::hash<std::string>{}(m_SceneName); }
    // The name; a missing field converts to "".
    static std::string ToString(const SceneField* field) { return field ? field->m_SceneName : std::string(); }
    explicit operator std::string() const { return m_SceneName; }

    std::string m_SceneName;
};

// In content a scene reference is its name: "scenes/levels/house".
template <>
struct engine::FieldCodec<SceneField, void> {
    static void Load(const FieldJson& j, SceneField& v, FieldVisitor&);
    static FieldJson Dump(const SceneField& v, FieldVisitor&);
};

struct LevelConfig {
    SceneField scene;            // authoring reference to the level's scene
    engine::Sprite illustration; // the picture shown once the level is completed
    bool requiresAd = false;     // the grid shows an advertisement marker
    bool isVIP = false;          // the grid shows a VIP marker
    void VisitFields(engine::FieldVisitor& v);
};

// A plain ordered list, a named type so that catalog files read the same as the other assets.
template <class T>
class CatalogList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    void Add(T item) { items_.push_back(std::move(item)); }
    void RemoveAt(int i) { items_.erase(items_.begin() + i); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

private:
    std::vector<T> items_;
};

class LevelConfigWrapper : public CatalogList<LevelConfig> {};

struct GroupData {
    int requiredLevels = 0;        // completed levels needed to play the group; the sort key
    LevelConfigWrapper AllLevels;  // the group's levels in play order
    void VisitFields(engine::FieldVisitor& v);
};

class GroupDataWrapper : public CatalogList<GroupData> {};

template <>
struct engine::FieldCodec<LevelConfigWrapper, void> {
    static void Load(const FieldJson& j, LevelConfigWrapper& v, FieldVisitor& visitor);
    static FieldJson Dump(LevelConfigWrapper& v, FieldVisitor& visitor);
};
template <>
struct engine::FieldCodec<GroupDataWrapper, void> {
    static void Load(const FieldJson& j, GroupDataWrapper& v, FieldVisitor& visitor);
    static FieldJson Dump(GroupDataWrapper& v, FieldVisitor& visitor);
};

class LevelData {
public:
    // A group may hold at most this many levels: level n owns bit (n - 1) mod 32 of its group's
    // progress key, so a 33rd level would share a bit with the group's first.
    static constexpr int kMaxLevelsPerGroup = 32;

    GroupDataWrapper AllGroups;  // in authoring order
    std::string path;            // the content path it was loaded from ("" when built in code)

    // One level of the catalog as the game numbers it.
    struct NumberedLevel {
        int groupIndex = 0;           // position of its group in the sorted order
        int levelNumber = 0;          // global number, 1-based; also the scene's build index
        int indexInGroup = 0;         // position in the group's AllLevels
        const GroupData* group = nullptr;
        const LevelConfig* level = nullptr;
    };

    // The groups sorted ascending by requiredLevels, equal requirements in authoring order.
    std::vector<const GroupData*> SortedGroups() const;
    // Every level, numbered 1, 2, 3, ... through the sorted groups.
    std::vector<NumberedLevel> NumberedLevels() const;
    int LevelCount() const;
    // The progress key of a group index: "Level" followed by the decimal index.
    static std::string ProgressKey(int groupIndex);
    // The bit a level number owns in its group's key: (n - 1) mod 32.
    static int ProgressBit(int levelNumber) { return (levelNumber + 31) & 31; }
    // The "Tutorial" key: the first-run tutorial is finished. One rule for every reader: any
    // value but 0 means finished (a stored 7 or -1 reads as 1 does); missing reads as 0.
    static constexpr const char* kTutorialKey = "Tutorial";
    static bool TutorialDone();
    // Empty when the catalog keeps the numbering rules; otherwise what is wrong (a group with
    // more than 32 levels, named by its authoring position and requirement).
    std::string Validate() const;

    void VisitFields(engine::FieldVisitor& v);

    // Loads a catalog file ({"AllGroups": [{"requiredLevels": 0, "AllLevels": [...]}, ...]}),
    // cached by path. Null, with the error logged, when the file is missing, malformed or breaks
    // the numbering rules.
    static std::shared_ptr<LevelData> Load(const std::string& contentPath);
    // The same from text already read ("" path), for tools and tests.
    static std::shared_ptr<LevelData> Parse(const std::string& text, const std::string& name, std::string& error);
    static void ClearCache();
};

// In content a catalog is its path: "catalogs/levels.json" (null = none).
template <>
struct engine::FieldCodec<std::shared_ptr<LevelData>, void> {
    static void Load(const FieldJson& j, std::shared_ptr<LevelData>& v, FieldVisitor&);
    static FieldJson Dump(const std::shared_ptr<LevelData>& v, FieldVisitor&);
};
