#include "dxfin/mline_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

/// Two elements 1 apart, from (0, 0) to (10, 0) to (10, 10): each vertex
/// gives the distances along its miter to the lines (0 and -1, the second
/// vertex's miter along the bisector).
std::string mline(const std::string& style, const std::string& flags = "1") {
  return dxf_groups({{0, "MLINE"}, {8, "0"}, {100, "AcDbMline"}, {2, style}, {340, "2F"}, {40, "1"}, {70, "0"},
                     {71, flags}, {72, "3"}, {73, "2"}, {10, "0"}, {20, "0"}, {30, "0"},
                     {11, "0"}, {21, "0"}, {31, "0"}, {12, "1"}, {22, "0"}, {13, "0"}, {23, "1"},
                     {74, "2"}, {41, "0"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-1"}, {41, "0"}, {75, "0"},
                     {11, "10"}, {21, "0"}, {31, "0"}, {12, "0"}, {22, "1"}, {13, "-1"}, {23, "1"},
                     {74, "1"}, {41, "0"}, {75, "0"}, {74, "1"}, {41, "-0.5"}, {75, "0"},
                     {11, "10"}, {21, "10"}, {31, "0"}, {12, "0"}, {22, "1"}, {13, "-1"}, {23, "0"},
                     {74, "1"}, {41, "0"}, {75, "0"}, {74, "1"}, {41, "-1"}, {75, "0"}});
}

/// The style after the entities, as current files have it.
std::string file(const std::string& entities, const std::string& style_flags) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities +
         dxf_groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {3, "x"},
                     {0, "MLINESTYLE"}, {5, "2F"}, {100, "AcDbMlineStyle"}, {2, "TWO"}, {70, style_flags},
                     {62, "256"}, {71, "2"}, {49, "0"}, {62, "1"}, {6, "BYLAYER"}, {49, "-1"}, {62, "5"},
                     {6, "BYLAYER"}, {0, "ENDSEC"}, {0, "EOF"}});
}
}  // namespace

TEST(MlineImport, ElementLinesInTheirStylesColoursWithItsCapsAndMiters) {
  // Square caps at both ends (16 + 256) and miters (2).
  ImportedDxf capped(file(mline("TWO"), "274"));
  EXPECT_EQ(capped.entities(), (Entities{"1 L1 C1: 0 0 0 | 10 0 0 | 10 10 0",
                                         "1 L1 C5: 0 -1 0 | 10.5 -0.5 0 | 11 10 0",
                                         // the miter at the middle vertex, the caps across the outermost
                                         "1 L1 C1: 10 0 0 | 10.5 -0.5 0", "1 L1 C1: 0 0 0 | 0 -1 0",
                                         "1 L1 C5: 11 10 0 | 10 10 0"}));
  // Caps suppressed by the MLINE's own flags (4 + 8); closed (2): back to the start, miters everywhere.
  ImportedDxf suppressed(file(mline("TWO", "13"), "274"));
  EXPECT_EQ(suppressed.entities().size(), 3u);
  ImportedDxf closed(file(mline("TWO", "3"), "274"));
  EXPECT_EQ(closed.entities()[0], "1 L1 C1: 0 0 0 | 10 0 0 | 10 10 0 | 0 0 0");
  EXPECT_EQ(closed.entities().size(), 5u) << "two lines and three miters, no caps";
}

TEST(MlineImport, WithoutItsStyleItsElementsAloneAndAVertexShortOfElementsNothing) {
  ImportedDxf unknown(file(mline("OTHER") + dxf_groups({{0, "LINE"}, {10, "5"}, {20, "5"}, {11, "6"}, {21, "5"}}), "274"));
  // Found by its handle all the same: 340 names the style.
  EXPECT_EQ(unknown.entities().size(), 6u);
  std::string no_handle = mline("OTHER");
  no_handle.replace(no_handle.find("340\r\n2F"), 7, "340\r\nFF");
  ImportedDxf alone(file(no_handle, "274"));
  EXPECT_EQ(alone.entities(), (Entities{"1 L1 C1: 0 0 0 | 10 0 0 | 10 10 0", "1 L1 C1: 0 -1 0 | 10.5 -0.5 0 | 11 10 0"}));
  std::string short_vertex = mline("TWO");
  short_vertex.replace(short_vertex.rfind(" 74\r\n1\r\n 41\r\n-1"), 16, "");
  ImportedDxf broken(file(short_vertex, "274"));
  EXPECT_EQ(broken.s.store.entity_count, 0);
}
