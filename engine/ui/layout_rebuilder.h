// LayoutRebuilder: runs layout (content size fitters, then layout groups) over a UI subtree —
// every horizontal axis top-down, then every vertical one, so heights see final widths — and
// syncs the Transforms. The UI system runs it on every canvas each frame before drawing; call it
// directly when code needs positions right after changing a layout (a freshly filled list).
#pragma once

namespace engine {

class RectTransform;

class LayoutRebuilder {
  public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace engine
