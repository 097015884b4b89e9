// LayerMask: layer names to mask bits (bit 1 << layer), over the project's layer table.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class LayerMask {
  public:
    // Unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);        // "" when unnamed
};

}  // namespace engine
