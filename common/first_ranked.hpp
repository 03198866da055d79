// The first items of a ranking, chosen while the items stream past, without
// holding every item: what a stable sort of all of them would put first.
//
// Each item comes with its place in the tie order (the order a stable sort
// keeps for items of equal keys): the count of items offered before it, or a
// place of the caller's, every item's its own; `before(a, b)` says whether a
// ranks before b by key alone. (key, place) is a strict total order, so the
// items kept and their order are exactly the first `limit` of
// std::stable_sort over every item in the order of their places.
//
// At most about twice `limit` items are held at once: when the buffer is
// full, it is cut to its first `limit` (std::nth_element), and the last of
// those becomes the bar an item must rank before to be held at all. Without
// a limit (kEveryItem) every item is held and sorted at the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace common {

inline constexpr std::size_t kEveryItem = std::numeric_limits<std::size_t>::max();

template <typename Item, typename Before>
class FirstRanked {
 public:
  FirstRanked(std::size_t limit, Before before) : limit_(limit), before_(std::move(before)) {}

  // The next item in the tie order.
  void offer(const Item& item) { offer(item, offered_); }

  void offer(const Item& item, std::size_t place) {
    ++offered_;
    if (limit_ == 0) return;
    Held held{item, place};
    if (bar_ && !ranks_before()(held, *bar_)) return;
    held_.push_back(std::move(held));
    if (limit_ != kEveryItem && held_.size() >= 2 * limit_ + kSlack) cut();
  }

  // How many items were offered.
  std::size_t offered() const { return offered_; }

  // The first `limit` items (all when fewer were offered), ranked; the
  // ranking is left empty.
  std::vector<Item> take() {
    if (limit_ != kEveryItem && held_.size() > limit_) cut();
    std::sort(held_.begin(), held_.end(), ranks_before());
    std::vector<Item> items;
    items.reserve(held_.size());
    for (Held& held : held_) items.push_back(std::move(held.item));
    held_ = {};
    bar_.reset();
    return items;
  }

 private:
  struct Held {
    Item item;
    std::size_t place;
  };
  // Held beyond twice the limit before a cut, so that a small limit does not
  // cut at every offer.
  static constexpr std::size_t kSlack = 1024;

  auto ranks_before() const {
    return [this](const Held& a, const Held& b) {
      if (before_(a.item, b.item)) return true;
      if (before_(b.item, a.item)) return false;
      return a.place < b.place;
    };
  }

  void cut() {
    std::nth_element(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(limit_ - 1), held_.end(),
                     ranks_before());
    held_.resize(limit_);
    bar_ = *std::max_element(held_.begin(), held_.end(), ranks_before());
  }

  std::size_t limit_;
  Before before_;
  std::vector<Held> held_;
  std::optional<Held> bar_;  // after a cut: the last item kept
  std::size_t offered_ = 0;
};

}  // namespace common
