// SPDX-License-Identifier: MIT
#include "document/section_diff.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace dat {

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
  return TDiffSection{DigestOf(bytes), kind, IsLevel(kind) ? SectionTitle(bytes) : std::string()};
}

std::vector<TDiffEntry> DiffSections(std::span<const TDiffSection> a,
                                     std::span<const TDiffSection> b) {
  const auto a_count = static_cast<int>(a.size());
  const auto b_count = static_cast<int>(b.size());
  // The entry of each row of B, and the A rows that found a partner.
  std::vector<TDiffEntry> of_b(b.size());
  std::vector<bool> a_taken(a.size(), false);

  // Equal bytes, first with first.
  std::map<TSectionDigest, std::deque<int>> a_by_bytes;
  for (int i = 0; i < a_count; ++i) a_by_bytes[a[std::size_t(i)].digest].push_back(i);
  std::vector<std::pair<int, int>> pairs;
  for (int j = 0; j < b_count; ++j) {
    const auto found = a_by_bytes.find(b[std::size_t(j)].digest);
    if (found == a_by_bytes.end() || found->second.empty()) continue;
    pairs.emplace_back(found->second.front(), j);
    found->second.pop_front();
  }
  std::sort(pairs.begin(), pairs.end());
  const std::vector<bool> in_order = LongestRisingRun(pairs);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, j] = pairs[k];
    of_b[std::size_t(j)] = TDiffEntry{in_order[k] ? TDiffState::Same : TDiffState::Moved, i, j};
    a_taken[std::size_t(i)] = true;
  }

  // What is left: the same kind and title, first with first.
  std::map<std::pair<TSectionKind, std::string>, std::deque<int>> a_by_name;
  for (int i = 0; i < a_count; ++i) {
    if (!a_taken[std::size_t(i)]) {
      a_by_name[{a[std::size_t(i)].kind, a[std::size_t(i)].title}].push_back(i);
    }
  }
  for (int j = 0; j < b_count; ++j) {
    if (of_b[std::size_t(j)].bRow >= 0) continue;
    const auto found = a_by_name.find({b[std::size_t(j)].kind, b[std::size_t(j)].title});
    if (found == a_by_name.end() || found->second.empty()) {
      of_b[std::size_t(j)] = TDiffEntry{TDiffState::Added, -1, j};
      continue;
    }
    const int i = found->second.front();
    found->second.pop_front();
    of_b[std::size_t(j)] = TDiffEntry{TDiffState::Changed, i, j};
    a_taken[std::size_t(i)] = true;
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
