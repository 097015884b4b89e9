// TextureCollector: keeps each texture drawn once, and apart those that wait for rasterisation.
#include "engine/render/texture_collector.h"

#include <algorithm>

namespace engine {

void TextureCollector::Keep(const Texture& texture) {
    if (!texture.valid()) return;
    if (std::find(drawn_.begin(), drawn_.end(), texture) != drawn_.end()) return;
    drawn_.push_back(texture);
    if (texture.pendingDecode()) pending_.push_back(texture);
}

}  // namespace engine
