// CowList<T>: a copy-on-write list for handler lists that one thread changes while another
// walks them — every change publishes a new immutable vector by compare-and-swap.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Readers take a snapshot and walk it without a lock; a change made meanwhile shows from the
// next snapshot on. Changes never block: a writer that lost the race retries on the newer list.
template <class T>
class CowList {
  public:
    using List = std::vector<T>;

    CowList() : list_(std::make_shared<const List>()) {}

    void Add(T item) {
        auto current = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back(item);
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &current, desired)) return;
        }
    }

    // Removes the most recently added item that matches; false when none does.
    template <class Pred>
    bool RemoveLast(Pred pred) {
        auto current = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            bool found = false;
            for (size_t i = next->size(); i-- > 0;) {
                if (pred((*next)[i])) {
                    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                    found = true;
                    break;
                }
            }
            if (!found) return false;
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &current, desired)) return true;
        }
    }

    void Clear() { std::atomic_store(&list_, std::make_shared<const List>()); }

    std::shared_ptr<const List> Snapshot() const { return std::atomic_load(&list_); }
    size_t size() const { return Snapshot()->size(); }

  private:
    std::shared_ptr<const List> list_;
};

}  // namespace engine
