// The first items of a streamed ranking are those a stable sort of every
// item puts first, in its order, whatever the limit, however many items tie,
// and in whatever order items with their own places are offered.
#include "common/first_ranked.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

struct Item {
  int key = 0;
  std::size_t id = 0;  // the item's place in the tie order
};

bool larger_key(const Item& a, const Item& b) { return a.key > b.key; }

// `count` items of few distinct keys, so that most of them tie.
std::vector<Item> tied_items(std::size_t count, int keys) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> key(0, keys - 1);
  std::vector<Item> items;
  for (std::size_t k = 0; k < count; ++k) items.push_back({key(random), k});
  return items;
}

std::vector<std::size_t> ids(const std::vector<Item>& items) {
  std::vector<std::size_t> out;
  for (const Item& item : items) out.push_back(item.id);
  return out;
}

// The first `limit` of std::stable_sort over every item.
std::vector<std::size_t> stable_prefix(std::vector<Item> items, std::size_t limit) {
  std::stable_sort(items.begin(), items.end(), larger_key);
  items.resize(std::min(limit, items.size()));
  return ids(items);
}

TEST(FirstRanked, KeepsTheStableSortsFirstItemsAtEveryLimit) {
  // 5,000 items of 10 keys: limits below the buffer's cut and above it, at
  // the item count and past it.
  const std::vector<Item> items = tied_items(5'000, 10);
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{499}, std::size_t{2'000},
                                  std::size_t{4'999}, std::size_t{5'000}, std::size_t{5'001}, common::kEveryItem}) {
    common::FirstRanked<Item, decltype(&larger_key)> first(limit, &larger_key);
    for (const Item& item : items) first.offer(item);
    EXPECT_EQ(first.offered(), items.size());
    EXPECT_EQ(ids(first.take()), stable_prefix(items, limit)) << "limit " << limit;
  }
}

TEST(FirstRanked, ItemsWithTheirOwnPlacesMayArriveInAnyOrder) {
  const std::vector<Item> items = tied_items(3'000, 4);
  std::vector<Item> shuffled = items;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
  for (const std::size_t limit : {std::size_t{3}, std::size_t{1'500}, common::kEveryItem}) {
    common::FirstRanked<Item, decltype(&larger_key)> first(limit, &larger_key);
    for (const Item& item : shuffled) first.offer(item, item.id);
    EXPECT_EQ(ids(first.take()), stable_prefix(items, limit)) << "limit " << limit;
  }
}

}  // namespace
