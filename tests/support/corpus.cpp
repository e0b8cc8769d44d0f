// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/corpus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace dat::test_support {

// Builds byte strings from seeded random draws and gathers them into tables of named cases. A
// seeded generator starts its own TRandom, while Level and PutTitle draw from the one they are
// handed, so adding, dropping or moving a draw changes what follows it for the same seed. The
// text, level and record generators append whole pieces until `size` is reached and then cut, so
// the end may fall inside a word, level or record. ShapeCorpus calls the generators with fixed
// arguments, SizedCorpus with drawn ones.
std::uint64_t TRandom::Next() {
  // The state moves by a fixed odd step and wraps at 2^64, so it passes through every 64-bit value
  // before repeating, and seed 0 works like any other. The mixing below changes the copy `z` and
  // never feeds back into the state.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `alphabet` becomes the bound given to Below, so it must not be 0; 1 yields all zeros.
TCorpusBytes RandomBytes(std::size_t size, std::uint64_t seed, int alphabet) {
  TRandom random(seed);
  TCorpusBytes bytes(size);
  for (auto& b : bytes)
    b = static_cast<std::uint8_t>(random.Below(static_cast<std::uint32_t>(alphabet)));
  return bytes;
}

TCorpusBytes Run(std::size_t size, std::uint8_t value) {
  return TCorpusBytes(size, value);
}

TCorpusBytes Periodic(std::size_t size, std::size_t period, std::uint64_t seed) {
  TRandom random(seed);
  // The altered seed keeps the pattern's draws apart from those that decide the changes below.
  // `period` must be above 0, as it divides the index.
  const TCorpusBytes pattern = RandomBytes(period, seed ^ 0x5555);
  TCorpusBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // About one byte in 997 takes a second draw as its value; the pattern stays in step, since it
    // is indexed by position.
    bytes[i] =
        random.Below(997) == 0 ? static_cast<std::uint8_t>(random.Next()) : pattern[i % period];
  }
  return bytes;
}

namespace {

constexpr std::array<std::string_view, 40> kWords = {
    "the",    "level", "of",   "and",  "a",    "to",      "digging", "in",   "climb", "is",
    "rescue", "that",  "it",   "with", "for",  "blocker", "as",      "was",  "on",    "builder",
    "walk",   "they",  "at",   "be",   "this", "from",    "fall",    "or",   "bash",  "one",
    "had",    "by",    "word", "but",  "not",  "what",    "all",     "were", "when",  "exit"};

void Append(TCorpusBytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

TCorpusBytes TextLike(std::size_t size, std::uint64_t seed) {
  TRandom random(seed);
  TCorpusBytes bytes;
  // The last pass starts at `size` - 1 at most and adds up to 10 bytes, a 7-letter word and a
  // 3-byte ending, so the buffer never has to grow.
  bytes.reserve(size + 16);
  std::size_t words_in_sentence = 0;
  while (bytes.size() < size) {
    // Frequent words are drawn more often, like in real text.
    const auto index = std::min(random.Below(kWords.size()), random.Below(kWords.size()));
    Append(bytes, kWords[index]);
    ++words_in_sentence;
    // The draw is made from the seventh word on, so no sentence is shorter than seven words.
    if (words_in_sentence > 6 && random.Below(5) == 0) {
      Append(bytes, random.Below(4) == 0 ? ".\r\n" : ". ");
      words_in_sentence = 0;
    } else {
      Append(bytes, random.Below(12) == 0 ? ", " : " ");
    }
  }
  bytes.resize(size);
  return bytes;
}

namespace {

void PutTitle(TCorpusBytes& level, std::size_t offset, TRandom& random) {
  std::string title;
  while (title.size() < 32) {
    title += kWords[random.Below(kWords.size())];
    title += ' ';
  }
  // The loop stops at 32 characters or more, so this cuts, perhaps inside a word.
  title.resize(32, ' ');
  // Relies on the words in kWords starting with a lower-case letter: 't' becomes 'T'.
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  std::memcpy(level.data() + offset, title.data(), 32);
}

// One level: a few settings words, then 8-byte object entries (x, y, kind, flags) that recur
// with small changes, then terrain rows with runs, the rest zero.
TCorpusBytes Level(std::size_t layout, TRandom& random) {
  TCorpusBytes level(layout, 0);
  std::size_t at = 0;
  for (int k = 0; k < 8; ++k) {
    // Two-byte values, high byte first; the high byte stays 0 because the values are below 100.
    level[at++] = 0;
    level[at++] = static_cast<std::uint8_t>(random.Below(100));
  }
  // 2048 bytes give 32 entries, which fill bytes 16 to 271; 10240 bytes give 160, up to byte 1295.
  const std::size_t objects = layout / 64;
  const std::uint8_t kinds[] = {0x00, 0x08, 0x10, 0x18};
  for (std::size_t k = 0; k < objects; ++k) {
    const bool empty = random.Below(3) == 0;
    if (!empty) {
      level[at + 0] = static_cast<std::uint8_t>(random.Below(16));
      // Clearing the low three bits makes the two-byte value a multiple of 8, from 0 to 4088.
      level[at + 1] = static_cast<std::uint8_t>(random.Below(256) & 0xF8);
      level[at + 2] = 0;
      level[at + 3] = static_cast<std::uint8_t>(random.Below(160) & 0xFC);
      level[at + 4] = 0;
      level[at + 5] = kinds[random.Below(4)];
      level[at + 6] = random.Below(4) == 0 ? 0x80 : 0x00;
      level[at + 7] = 0x0F;
    }
    at += 8;
  }
  const std::size_t title_offset = layout == 2048 ? 2016 : 64;
  // The small layout has its title in the last 32 bytes, so terrain must stop at 2016. The large
  // one stops at 9984 and leaves its last 256 bytes zero.
  const std::size_t terrain_end = layout == 2048 ? title_offset : layout - 256;
  if (layout != 2048) at = std::max(at, title_offset + 32);
  while (at + 4 <= terrain_end) {
    // Terrain entries are 4 bytes; stretches repeat a piece with a shifted position.
    const std::uint8_t piece = static_cast<std::uint8_t>(random.Below(48));
    const std::size_t repeat = 1 + random.Below(6);
    const std::uint8_t y = static_cast<std::uint8_t>(random.Below(160));
    // The end is tested again for each entry, so a stretch that meets terrain_end is cut short.
    // With `r` at 3 the entry starts with 6 and 48.
    for (std::size_t r = 0; r < repeat && at + 4 <= terrain_end; ++r) {
      level[at + 0] = static_cast<std::uint8_t>(r * 2);
      level[at + 1] = static_cast<std::uint8_t>(16 * r);
      level[at + 2] = y;
      level[at + 3] = piece;
      at += 4;
    }
    if (random.Below(10) == 0) at += 4 * (1 + random.Below(40));  // an empty stretch
  }
  // Written last because in the 10240-byte layout bytes 64 to 95 lie among the object entries, and
  // the title must replace what was drawn there.
  PutTitle(level, title_offset, random);
  return level;
}

}  // namespace

TCorpusBytes LevelLike(std::size_t size, std::size_t layout, std::uint64_t seed) {
  TRandom random(seed);
  TCorpusBytes bytes;
  bytes.reserve(size + layout);
  while (bytes.size() < size) {
    // The levels share one random source, so they differ from each other.
    const TCorpusBytes level = Level(layout, random);
    bytes.insert(bytes.end(), level.begin(), level.end());
  }
  bytes.resize(size);
  return bytes;
}

TCorpusBytes RepeatedRecords(std::size_t size, std::size_t records, std::uint64_t seed) {
  TRandom random(seed);
  // The elements start as zeros and the loop below skips the first, which stays the empty cell. At
  // least one record is kept, so Below never gets a bound of 0.
  std::vector<std::array<std::uint8_t, 8>> palette(std::max<std::size_t>(records, 1));
  for (std::size_t r = 1; r < palette.size(); ++r) {
    for (std::uint8_t& b : palette[r]) b = static_cast<std::uint8_t>(random.Next());
  }
  TCorpusBytes bytes;
  bytes.reserve(size + 8);
  while (bytes.size() < size) {
    const auto& record = palette[random.Below(static_cast<std::uint32_t>(palette.size()))];
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.resize(size);
  return bytes;
}

// Gives the same bytes as LevelLike(2048, 2048, seed), which also makes its first level from a
// fresh source.
TCorpusBytes Level2048(std::uint64_t seed) {
  TRandom random(seed);
  return Level(2048, random);
}

namespace {

// Random bytes in which the `length` bytes at 32 occur again `distance` bytes later, the copy
// followed by `tail` bytes.
TCorpusBytes Repeat(std::size_t distance, std::size_t length, std::size_t tail,
                    std::uint64_t seed) {
  // The copy ends `tail` bytes before the end. Distance 255, length 6 and tail 1 give 294 bytes:
  // the source at 32 to 37, the copy at 287 to 292, and one byte after it.
  TCorpusBytes bytes = RandomBytes(32 + distance + length + tail, seed);
  std::memmove(bytes.data() + 32 + distance, bytes.data() + 32, length);
  return bytes;
}

}  // namespace

std::vector<TCorpusCase> ShapeCorpus() {
  std::vector<TCorpusCase> cases;
  const auto add = [&](std::string name, TCorpusBytes bytes) {
    cases.push_back({std::move(name), std::move(bytes)});
  };
  for (const std::size_t size : {1u, 2u, 3u, 5u, 6u, 7u, 255u, 256u, 257u, 300u, 5000u}) {
    add("zeros_" + std::to_string(size), Run(size, 0));
    add("run_ff_" + std::to_string(size), Run(size, 0xFF));
  }
  for (const std::size_t period :
       {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 13u, 64u, 127u, 255u, 256u, 257u, 300u}) {
    // The period serves as the seed too, so each period has its own pattern.
    add("periodic_" + std::to_string(period), Periodic(6000, period, period));
  }
  for (const int alphabet : {1, 2, 3, 4, 16, 256}) {
    add("random_" + std::to_string(alphabet) + "_letters", RandomBytes(5000, 7, alphabet));
  }
  add("random_20000", RandomBytes(20000, 11));
  add("text_12000", TextLike(12000, 3));
  add("levels_2048", LevelLike(3 * 2048, 2048, 5));
  add("levels_10240", LevelLike(10240, 10240, 9));
  for (const std::size_t distance : {1u, 2u, 255u, 256u, 511u, 512u, 1023u, 1024u, 4095u, 4096u}) {
    for (const std::size_t length : {2u, 3u, 4u, 5u, 6u, 256u, 257u}) {
      for (const std::size_t tail : {0u, 1u, 2u, 40u}) {
        // The name holds the three parameters and the seed is computed from them:
        // repeat_d255_l6_t1 uses seed 255061.
        add("repeat_d" + std::to_string(distance) + "_l" + std::to_string(length) + "_t" +
                std::to_string(tail),
            Repeat(distance, length, tail, distance * 1000 + length * 10 + tail));
      }
    }
  }
  return cases;
}

// A case does not depend on `count`, so a shorter corpus is the beginning of a longer one with the
// same seed.
std::vector<TCorpusCase> SizedCorpus(std::size_t count, std::uint64_t seed) {
  TRandom random(seed);
  std::vector<TCorpusCase> cases;
  cases.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // Mostly small: 1 to 64 bytes, then up to 2 KiB, now and then up to 64 KiB.
    const std::uint32_t scale = random.Below(100);
    // Scales 0 to 59 take the first range, 60 to 96 the second and 97 to 99 the last. The added 1
    // rules out empty inputs.
    const std::size_t size = scale < 60   ? 1 + random.Below(64)
                             : scale < 97 ? 1 + random.Below(2048)
                                          : 1 + random.Below(65536);
    // Both seeds the generator and sets its parameters below, such as an alphabet of 1 to 4 or a
    // period of 1 to 300.
    const std::uint64_t s = random.Next();
    const std::uint32_t shape = random.Below(7);
    TCorpusBytes bytes;
    std::string kind;
    switch (shape) {
      case 0:
        kind = "random";
        bytes = RandomBytes(size, s);
        break;
      case 1:
        kind = "letters";
        bytes = RandomBytes(size, s, 1 + static_cast<int>(s % 4));
        break;
      case 2:
        kind = "run";
        bytes = Run(size, static_cast<std::uint8_t>(s));
        break;
      case 3:
        kind = "periodic";
        bytes = Periodic(size, 1 + s % 300, s);
        break;
      case 4:
        kind = "text";
        bytes = TextLike(size, s);
        break;
      case 5:
        kind = "level2048";
        bytes = LevelLike(size, 2048, s);
        break;
      // Shape 6, the one value left from Below(7).
      default:
        kind = "level10240";
        bytes = LevelLike(size, 10240, s);
        break;
    }
    cases.push_back(
        {std::to_string(k) + "_" + kind + "_" + std::to_string(size), std::move(bytes)});
  }
  return cases;
}

}  // namespace dat::test_support
