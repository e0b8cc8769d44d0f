// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_diff.h"

#include <algorithm>
#include <utility>

namespace dat {

static_assert(sizeof(TDiffSection) <= 32, "the diff keeps one of these for every section");

namespace {

// The pairs (A row, B row) sorted by A row: marks those on one longest run whose B rows rise
// too. Patience sorting: tails[k] is the pair ending the rising run of length k + 1 with the
// smallest B row; a pair replaces the first tail whose B row is not below its own.
std::vector<bool> LongestRisingRun(const std::vector<std::pair<int, int>>& pairs) {
  std::vector<int> tails;
  std::vector<int> before(pairs.size(), -1);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int b = pairs[i].second;
    const auto at = std::lower_bound(tails.begin(), tails.end(), b, [&](int tail, int row) {
      return pairs[static_cast<std::size_t>(tail)].second < row;
    });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<int>(i));
    } else {
      *at = static_cast<int>(i);
    }
  }
  std::vector<bool> on_run(pairs.size(), false);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)]) {
    on_run[static_cast<std::size_t>(i)] = true;
  }
  return on_run;
}

// Pairs rows of B with rows of A of the same key, first with first: each row of B that `b_open`
// lets in, in its order, takes the first row of A with its key that `a_open` lets in and no
// earlier row of B took. The pairs (A row, B row), in B's order. The rows of A are sorted by
// their key once, and a count per key says how many of them are taken: two ints per row of A,
// however many keys there are.
template <typename TKeyOf, typename TAOpen, typename TBOpen>
std::vector<std::pair<int, int>> FirstWithFirst(std::span<const TDiffSection> a,
                                                std::span<const TDiffSection> b, TKeyOf key_of,
                                                TAOpen a_open, TBOpen b_open) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    if (a_open(i)) order.push_back(i);
  }
  const auto key = [&](int i) { return key_of(a[std::size_t(i)]); };
  // Stable: rows of one key stay in their order, so the first untaken one comes first.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return key(x) < key(y); });
  // For the first row of each key in `order`: how many of that key's rows are taken.
  std::vector<int> taken(order.size(), 0);
  std::vector<std::pair<int, int>> pairs;
  for (int j = 0; j < static_cast<int>(b.size()); ++j) {
    if (!b_open(j)) continue;
    const auto wanted = key_of(b[std::size_t(j)]);
    const auto first = std::lower_bound(order.begin(), order.end(), wanted,
                                        [&](int i, const auto& k) { return key(i) < k; });
    if (first == order.end() || key(*first) != wanted) continue;
    const auto group = static_cast<std::size_t>(first - order.begin());
    const std::size_t next = group + static_cast<std::size_t>(taken[group]);
    if (next >= order.size() || key(order[next]) != wanted) continue;
    pairs.emplace_back(order[next], j);
    ++taken[group];
  }
  return pairs;
}

}  // namespace

std::string_view DiffStateWord(TDiffState state) {
  switch (state) {
    case TDiffState::Same:
      return "same";
    case TDiffState::Moved:
      return "moved";
    case TDiffState::Changed:
      return "changed";
    case TDiffState::Added:
      return "added";
    case TDiffState::Removed:
      return "removed";
  }
  return {};
}

TDiffSection DiffSectionOf(std::span<const std::uint8_t> bytes) {
  const TSectionKind kind = IdentifySection(bytes);
  const std::string title = SectionTitle(bytes);
  const auto* title_bytes = reinterpret_cast<const std::uint8_t*>(title.data());
  return TDiffSection{DigestOf(bytes), kind, Hash64({title_bytes, title.size()})};
}

std::vector<TDiffEntry> DiffSections(std::span<const TDiffSection> a,
                                     std::span<const TDiffSection> b) {
  const auto a_count = static_cast<int>(a.size());
  const auto b_count = static_cast<int>(b.size());
  // The entry of each row of B, and the A rows that found a partner.
  std::vector<TDiffEntry> of_b(b.size());
  std::vector<bool> a_taken(a.size(), false);

  // Equal bytes, first with first.
  const auto bytes_of = [](const TDiffSection& section) { return section.digest; };
  std::vector<std::pair<int, int>> pairs = FirstWithFirst(
      a, b, bytes_of, [](int) { return true; }, [](int) { return true; });
  std::sort(pairs.begin(), pairs.end());
  const std::vector<bool> in_order = LongestRisingRun(pairs);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, j] = pairs[k];
    of_b[std::size_t(j)] = TDiffEntry{in_order[k] ? TDiffState::Same : TDiffState::Moved, i, j};
    a_taken[std::size_t(i)] = true;
  }

  // What is left: the same kind and title, first with first.
  const auto name_of = [](const TDiffSection& section) {
    return std::pair(section.kind, section.titleHash);
  };
  const std::vector<std::pair<int, int>> renamed = FirstWithFirst(
      a, b, name_of, [&](int i) { return !a_taken[std::size_t(i)]; },
      [&](int j) { return of_b[std::size_t(j)].bRow < 0; });
  for (const auto& [i, j] : renamed) {
    of_b[std::size_t(j)] = TDiffEntry{TDiffState::Changed, i, j};
    a_taken[std::size_t(i)] = true;
  }
  for (int j = 0; j < b_count; ++j) {
    if (of_b[std::size_t(j)].bRow < 0) of_b[std::size_t(j)] = TDiffEntry{TDiffState::Added, -1, j};
  }

  std::vector<TDiffEntry> entries = std::move(of_b);
  for (int i = 0; i < a_count; ++i) {
    if (!a_taken[std::size_t(i)]) entries.push_back(TDiffEntry{TDiffState::Removed, i, -1});
  }
  return entries;
}

bool Identical(std::span<const TDiffEntry> entries) {
  return std::all_of(entries.begin(), entries.end(), [](const TDiffEntry& entry) {
    return entry.state == TDiffState::Same && entry.aRow == entry.bRow;
  });
}

}  // namespace dat
