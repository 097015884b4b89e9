// BoardFrame: holds a UI rectangle around the board's block as the screen shows it, so the
// shape background sits evenly around a board of any shape on any screen (a short board leaves
// no panel peeking out above and below it, a wide screen no band beside it). Its graphic hides
// while the board is hidden (the won level shows its picture instead).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ptr.h"

namespace engine {
class MeshRenderer;
}

class BoardFrame : public engine::Behaviour {
    ENGINE_COMPONENT(BoardFrame)
public:
    std::string board = "Level/Board/Background";  // the block's object, by path
    float margin = 12;  // canvas units of the frame showing around the block

    // The block is looked up once, when the frame first runs; a board without one leaves the
    // frame as authored.
    void Start() override;
    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::ObjectPtr<engine::MeshRenderer> block_;
    bool following_ = false;
};
