// make_seeds TARGET FOLDER: writes the seed corpus of one fuzz target, made by our own
// generators. "roundtrip" gets raw inputs of every shape; "unpack" gets whole DAT files:
// valid sections of many shapes back to back, and copies damaged in the ways readers meet
// (cut short, a flipped bit, a lying header field).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/compressor.h"
#include "platform/memory_stream.h"
#include "tests/support/corpus.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void WriteSeed(const std::string& folder, const std::string& name, const Bytes& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Section(const Bytes& input) {
  dat::TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  dat::TMemoryStream target;
  dat::PackSectionTo(source, target);
  return Bytes(target.Bytes().begin(), target.Bytes().end());
}

// Small inputs of every shape, so the fuzzer starts from sections that use every token.
std::vector<dat::testing::TCorpusCase> SmallInputs() {
  std::vector<dat::testing::TCorpusCase> inputs;
  for (auto& c : dat::testing::ShapeCorpus()) {
    if (c.Bytes.size() <= 6000) inputs.push_back(std::move(c));
  }
  for (auto& c : dat::testing::SizedCorpus(120, 7)) {
    if (c.Bytes.size() <= 4096) inputs.push_back(std::move(c));
  }
  return inputs;
}

void RoundTripSeeds(const std::string& folder) {
  int count = 0;
  for (const auto& [name, bytes] : SmallInputs()) {
    WriteSeed(folder, name, bytes);
    ++count;
  }
  std::printf("roundtrip: %d seeds\n", count);
}

void PutBigEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
}

void UnpackSeeds(const std::string& folder) {
  const auto inputs = SmallInputs();
  dat::testing::TRandom random(99);
  int count = 0;
  const auto seed = [&](const std::string& name, const Bytes& bytes) {
    WriteSeed(folder, name, bytes);
    ++count;
  };
  seed("empty_file", {});
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const Bytes one = Section(inputs[k].Bytes);
    seed("one_" + inputs[k].Name, one);
    // A file of two to four sections of different shapes.
    if (k % 3 == 0) {
      Bytes file = one;
      const std::size_t more = 1 + random.Below(3);
      for (std::size_t m = 0; m < more; ++m) {
        const Bytes next =
            Section(inputs[random.Below(static_cast<std::uint32_t>(inputs.size()))].Bytes);
        file.insert(file.end(), next.begin(), next.end());
      }
      seed("file_" + std::to_string(k), file);
    }
    if (one.size() <= 11 || k % 2 != 0) continue;
    // Damaged copies.
    Bytes cut(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(
                                             random.Below(static_cast<std::uint32_t>(one.size()))));
    seed("cut_" + inputs[k].Name, cut);
    Bytes flipped = one;
    flipped[10 + random.Below(static_cast<std::uint32_t>(one.size() - 10))] ^=
        static_cast<std::uint8_t>(1u << random.Below(8));
    seed("flipped_" + inputs[k].Name, flipped);
    Bytes header = one;
    switch (k % 5) {
      case 0:
        header[0] = 0;  // bit count 0
        break;
      case 1:
        header[0] = static_cast<std::uint8_t>(9 + random.Below(247));  // bit count above 8
        break;
      case 2:
        PutBigEndian32(header, 2, 2000000000);  // a decompressed size far beyond the payload
        break;
      case 3:
        PutBigEndian32(header, 6, static_cast<std::uint32_t>(one.size() + 1000));  // too long
        break;
      default:
        PutBigEndian32(header, 6, random.Below(11));  // no payload byte
        break;
    }
    seed("header_" + inputs[k].Name, header);
  }
  std::printf("unpack: %d seeds\n", count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds roundtrip|unpack FOLDER\n");
    return 2;
  }
  const std::string_view target = argv[1];
  if (target == "roundtrip") {
    RoundTripSeeds(argv[2]);
  } else if (target == "unpack") {
    UnpackSeeds(argv[2]);
  } else {
    std::fprintf(stderr, "make_seeds: no seeds for \"%s\"\n", argv[1]);
    return 2;
  }
  return 0;
}
