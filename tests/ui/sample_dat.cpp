// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Writes a DAT file of a few level files of each recognised layout and one other file, made
// by our own fixtures and compressor: the file the screenshot and the walk-through open.
#include <cstdio>

#include "tests/support/level_fixtures.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.dat\n", argv[0]);
    return 2;
  }
  using namespace dat::test_support;
  TBytes notes = BytesOf("Notes for the level pack: play them in order.\n");
  const std::vector<TBytes> sections = {
      FenlowLevel("Down the Mill Race"),  FenlowLevel("Eel Traps"),
      TarnwickLevel("The Long Causeway"), Format4Level("Reed Beds at Dusk"),
      TarnwickLevel("Lantern Hill", 255), notes,
      FenlowLevel("Last Light"),
  };
  WriteFileBytes(argv[1], DatFileOf(sections));
  return 0;
}
