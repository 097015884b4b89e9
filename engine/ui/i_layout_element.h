// ILayoutElement: what a component says about the size it wants, for layout groups and content
// size fitters. A negative value means "no opinion"; among several components of one object the
// one with the highest layoutPriority that has an opinion wins.
#pragma once

namespace engine {

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Marks a component that takes its object out of its parent's layout group.
class ILayoutIgnorer {
  public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
