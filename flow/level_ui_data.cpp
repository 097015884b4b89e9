// LevelUIData: its fields and the two-slot codec.
#include "flow/level_ui_data.h"

#include <stdexcept>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Maps a pair of level slots to and from a JSON array. The array codec checks the shape first,
// then hands each element to the codec of a single slot, keeping the order.
void LevelUIData::VisitFields(engine::FieldVisitor& v) {
    v.Field("button", button);
    v.Field("illustration", illustration);
    v.Field("vip", vip);
    v.Field("ad", ad);
    v.Field("number", number);
    v.Field("locked", locked);
}

void engine::FieldCodec<std::array<LevelUIData, 2>, void>::Load(const FieldJson& j,
                                                                std::array<LevelUIData, 2>& v,
                                                                FieldVisitor& visitor) {
    // The pair cannot grow or stay half filled, so an array of one or three entries is refused
    // before either slot is changed.
    if (!j.is_array() || j.size() != v.size())
        throw std::runtime_error("expected an array of exactly " + std::to_string(v.size()) +
                                 " level slots");
    for (size_t i = 0; i < v.size(); ++i) FieldCodec<LevelUIData>::Load(j[i], v[i], visitor);
}

engine::FieldJson engine::FieldCodec<std::array<LevelUIData, 2>, void>::Dump(
    std::array<LevelUIData, 2>& v, FieldVisitor& visitor) {
    // Starts as an array so that the result has the shape Load demands.
    FieldJson out = FieldJson::array();
    for (auto& slot : v) out.push_back(FieldCodec<LevelUIData>::Dump(slot, visitor));
    return out;
}
