/*
 * Builds proxy records byte by byte, wraps them in a small DXF text and compares the imported
 * entities, written as strings, with those expected. The helpers nest: put_word and put_reals fill
 * a payload, command adds its header, record joins the commands, and proxy_dxf spells the result
 * in hexadecimal. One test covers drawing under a transform, the other records that are cut short,
 * draw nothing or can't be decoded.
 */
#include "dxfin/proxy_graphics_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Bytes = std::vector<uint8_t>;
using Entities = std::vector<std::string>;

// Lowest byte first, whatever the machine: 258 gives 2, 1, 0, 0.
void put_word(Bytes& b, uint32_t value) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_reals(Bytes& b, std::initializer_list<double> values) {
  for (const double value : values) {
    uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    b.insert(b.end(), bytes, bytes + 8);
  }
}

Bytes command(uint32_t type, const Bytes& payload) {
  Bytes b;
  // The size counts the header too: a polyline of two points has 4 + 48 bytes of payload and a
  // size of 60.
  put_word(b, static_cast<uint32_t>(8 + payload.size()));
  put_word(b, type);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes polyline(std::initializer_list<double> coordinates) {
  Bytes b;
  put_word(b, static_cast<uint32_t>(coordinates.size() / 3));
  put_reals(b, coordinates);
  return command(6, b);
}

Bytes record(const std::vector<Bytes>& commands) {
  Bytes body;
  for (const Bytes& c : commands) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  put_word(b, static_cast<uint32_t>(8 + body.size()));
  put_word(b, static_cast<uint32_t>(commands.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

/// The entity as a DXF file: the record in groups 310 of 127 bytes.
std::string proxy_dxf(const Bytes& graphics) {
  static const char* const HEX = "0123456789ABCDEF";
  // The size in group 92 is left at 0 for every record, as the import takes only its place in the
  // file from it.
  std::string groups = dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ACAD_PROXY_ENTITY"}, {8, "0"},
                                   {100, "AcDbProxyEntity"}, {90, "498"}, {91, "500"}, {92, "0"}});
  for (size_t at = 0; at < graphics.size(); at += 127) {
    std::string chunk;
    for (size_t i = at; i < graphics.size() && i < at + 127; ++i) {
      chunk += HEX[graphics[i] >> 4];
      chunk += HEX[graphics[i] & 15];
    }
    groups += dxf_groups({{310, chunk}});
  }
  // The 310 after group 93 stands for data that isn't part of the graphics.
  return groups + dxf_groups({{93, "0"}, {310, "FFFF"}, {0, "ENDSEC"}, {0, "EOF"}});
}
}  // namespace

TEST(ProxyGraphicsImport, LinesArcsAndTextsThroughTheirTransforms) {
  Bytes circle;
  put_reals(circle, {20, 0, 0, 2, 0, 0, 1});
  Bytes text;
  // Start, normal, direction, then height 6, width 1 and an oblique angle of 0. The height is what
  // puts the third point of the expected text at 10 + 6 = 16.
  put_reals(text, {0, 10, 0, 0, 0, 1, 1, 0, 0, 6, 1, 0});
  // The length is given because a plain literal would end at the first 0 byte and lose the
  // padding.
  for (const char c : std::string("AB\0\0", 4)) text.push_back(static_cast<uint8_t>(c));
  Bytes move;
  put_reals(move, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  ImportedDxf dxf(proxy_dxf(record({polyline({0, 0, 0, 1, 0, 0}), command(2, circle), command(10, text),
                                    command(29, move), polyline({0, 5, 0, 1, 5, 0}), command(31, {}),
                                    polyline({0, 6, 0, 1, 6, 0})})));
  EXPECT_EQ(dxf.entities(), (Entities{"1 L1 C1: 0 0 0 | 1 0 0", "16 L1 C1: 20 0 0 | 22 0 0 | 22 0 0",
                                      "3 L1 C1 \"AB\": 0 10 0 | 8.8 10 0 | 0 16 0",
                                      // moved by 10 in X while the transform stands
                                      "1 L1 C1: 10 5 0 | 11 5 0", "1 L1 C1: 0 6 0 | 1 6 0"}));
  EXPECT_TRUE(dxf.report().not_translated.empty());
}

TEST(ProxyGraphicsImport, ARecordThatDoesNotHoldTogetherKeepsWhatCameBefore) {
  Bytes too_many;  // a count of points beyond the command's bytes
  put_word(too_many, 1000000);
  // One point is 24 bytes, so a count of 1 would be the most that fits. The command's own size is
  // right, so it is only skipped and the walk goes on to the next.
  put_reals(too_many, {0, 0, 0});
  Bytes cut = polyline({0, 2, 0, 1, 2, 0});
  // It states 60 bytes where 56 are left, which ends the walk.
  cut.resize(cut.size() - 4);  // its size says more than the record holds
  const Bytes graphics = record({polyline({0, 0, 0, 1, 0, 0}), command(6, too_many), cut});
  ImportedDxf dxf(proxy_dxf(graphics));
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 0 0 0 | 1 0 0"});

  // Nothing drawn, or graphics that are no hexadecimal: not translated.
  ImportedDxf empty(proxy_dxf(record({command(14, {1, 0, 0, 0})})));
  EXPECT_EQ(empty.report().not_translated.at("ACAD_PROXY_ENTITY"), 1);
  ImportedDxf broken(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ACAD_PROXY_ENTITY"}, {92, "9"}, {310, "0G"},
                                 {0, "ENDSEC"}, {0, "EOF"}}));
  EXPECT_EQ(broken.s.store.entity_count, 0);
  EXPECT_EQ(broken.report().not_translated.at("ACAD_PROXY_ENTITY"), 1);
}
