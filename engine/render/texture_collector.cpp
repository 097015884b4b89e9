// TextureCollector: keeps each texture that waits for rasterisation once.
#include "engine/render/texture_collector.h"

#include <algorithm>

namespace engine {

void TextureCollector::Keep(const Texture& texture) {
    if (!texture.valid() || !texture.pendingDecode()) return;
    if (std::find(pending_.begin(), pending_.end(), texture) == pending_.end()) pending_.push_back(texture);
}

}  // namespace engine
