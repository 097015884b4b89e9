// LayoutUtility: picking each size from the object's layout elements.
#include "engine/ui/layout_utility.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/i_layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Settles one size for an object that may carry several layout elements. Pick asks each enabled
// element through a getter, ignores negative answers, and keeps the one with the highest priority,
// or the larger on a tie. It returns 0 when no element answers.
template <class Getter>
float Pick(const RectTransform* rt, Getter get) {
    float value = 0;
    int priority = -1000000;
    bool found = false;
    for (auto& [b, e] : rt->parts().layoutElements) {
        // An entry with no behaviour pointer cannot be disabled, so it counts.
        if (b && !b->enabled()) continue;
        float v = get(*e);
        if (v < 0) continue;
        int p = e->layoutPriority();
        // Sizes 50 and 80 at priority 1, then 30 at priority 2, give 50, then 80, then 30:
        // priority beats size.
        if (!found || p > priority) {
            value = v;
            priority = p;
            found = true;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Pick(rt, [](const ILayoutElement& e) { return e.minWidth(); })
                     : Pick(rt, [](const ILayoutElement& e) { return e.minHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    float pref = axis == 0 ? Pick(rt, [](const ILayoutElement& e) { return e.preferredWidth(); })
                           : Pick(rt, [](const ILayoutElement& e) { return e.preferredHeight(); });
    // The two sizes may come from different elements, so the preferred one is raised to at least
    // the minimum.
    return std::max(pref, GetMinSize(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Pick(rt, [](const ILayoutElement& e) { return e.flexibleWidth(); })
                     : Pick(rt, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    for (auto& [b, i] : rt->parts().ignorers) {
        // A disabled ignorer has no say; one enabled ignorer is enough to opt out.
        if (b && !b->enabled()) continue;
        if (i->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace engine
