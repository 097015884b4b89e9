// LocationMgrAttributes: 64-bit attribute flags carried with location events.
#pragma once

#include <cstdint>

namespace Corvane::Plugins::Vela {

// Bit flags: one attribute value may carry both SOURCE_EXIST and PLAYING_MUSIC.
class LocationMgrAttributes {
  public:
    static constexpr int64_t LOCATION_MGR_ATTR_NO_SOURCE = 0;
    static constexpr int64_t LOCATION_MGR_ATTR_SOURCE_EXIST = 1;
    static constexpr int64_t LOCATION_MGR_ATTR_PLAYING_MUSIC = 2;
};

}  // namespace Corvane::Plugins::Vela
