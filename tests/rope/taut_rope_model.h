// TautRopeModel: an ideal taut rope on round pins, the oracle the rope is tested against.
//
// The rope runs from a fixed anchor point to a handle that is led along a path. Pins are discs.
// The rope is a string that lies on a circle slightly wider than each pin it winds round and is
// straight between them: from the anchor along the tangent to the first circle, round it, along
// the common tangent to the next, and so on, and from the last circle along the tangent to the
// handle. The state is the list of windings (pin, side, angle wound); it follows from the path
// alone:
// - the straight end (from where the rope leaves its last circle, or the anchor, to the handle)
//   catches a pin as soon as it touches the pin's disc; the rope then winds round that pin on
//   the side the pin lay on (the handle does not catch a pin it sits on, nor the pin the straight
//   end starts in);
// - a winding's angle is how far round its circle the rope lies, from where the rope arrives to
//   where it leaves; it grows and shrinks as the handle moves, and the winding is let go when it
//   falls below zero (the rope has straightened past the pin).
// Nothing here knows how the game's rope stores its bends.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace taut {

struct P2 {
    double x = 0, y = 0;
};

struct Winding {
    int pin = -1;
    int side = 0;      // +1: the pin lies left of the rope (the rope goes round it anticlockwise)
    double angle = 0;  // radians wound, >= 0
};

struct ModelOptions {
    double pinRadius = 0.12;   // a pin's disc: the straight end catches it on touching it
    double wrapRadius = 0.14;  // the circle a wound rope lies on
    double zone = 0.17;        // the handle is kept this far from a pin's centre
    double subStep = 0.004;    // the handle's path is followed in pieces this long
};

class TautRopeModel {
public:
    // `ownPin` is the index of the pin the anchor sits on (the handle may cross it), or -1.
    TautRopeModel(std::vector<P2> pins, P2 anchor, int ownPin, ModelOptions options = {});

    // Leads the handle in a straight line to `to`. The handle is kept out of every pin's zone
    // (but its own anchor pin's, and a zone the handle starts or ends in): where the line runs
    // into one, the handle goes round the zone's rim instead.
    void MoveHandleTo(P2 to);

    const std::vector<Winding>& Windings() const { return windings_; }
    P2 Handle() const { return handle_; }
    // Windings as (pin, side), neighbours with the same pin and side merged.
    std::vector<std::pair<int, int>> Sequence() const;
    // The rope's current shape: anchor, then the arrival and leaving points on each circle, then
    // the handle.
    std::vector<P2> Shape() const;
    // Set when the handle came closer to a wound pin than the circle the rope lies on: the rope
    // has no shape there, and the result is not a fair comparison.
    bool degenerate() const { return degenerate_; }

private:
    void Step(P2 to);
    // Where the rope leaves winding i toward the next winding (or the handle), and arrives at it.
    P2 LeavePoint(std::size_t i) const;
    P2 ArrivePoint(std::size_t i) const;
    // The straight end's start.
    P2 EndStart() const;
    bool Catches(P2 from, P2 handle, int pin) const;
    double OutAngle(std::size_t i) const;

    std::vector<P2> pins_;
    P2 anchor_;
    int ownPin_;
    ModelOptions opt_;
    P2 handle_;
    std::vector<Winding> windings_;
    std::vector<double> outAngle_;  // per winding: the angle (round its centre) it leaves at
    bool degenerate_ = false;
};

}  // namespace taut
