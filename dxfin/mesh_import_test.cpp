#include "dxfin/mesh_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

/// A MESH of four vertices, the faces' list as given, then two edges.
std::string mesh(std::initializer_list<std::pair<int, std::string_view>> faces) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "MESH"}, {8, "0"}, {100, "AcDbSubDMesh"}, {71, "2"},
                     {72, "0"}, {91, "1"}, {92, "4"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "0"},
                     {30, "0"}, {10, "1"}, {20, "1"}, {30, "2"}, {10, "0"}, {20, "1"}, {30, "2"}}) +
         dxf_groups(faces) +
         dxf_groups({{94, "2"}, {90, "0"}, {90, "1"}, {90, "1"}, {90, "2"}, {95, "0"}, {90, "0"}, {0, "ENDSEC"},
                     {0, "EOF"}});
}
}  // namespace

TEST(MeshImport, EachFaceIsAFaceOrTheLineItDraws) {
  const std::string dxf = mesh({{93, "12"}, {90, "4"}, {90, "0"}, {90, "1"}, {90, "2"}, {90, "3"},
                                {90, "2"}, {90, "0"}, {90, "2"},
                                // a number that names no vertex is passed over
                                {90, "3"}, {90, "0"}, {90, "1"}, {90, "9"}});
  Imported3d in_space(dxf);
  EXPECT_EQ(in_space.entities(), (Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 1 -2 | 0 1 -2 | 0 0 0",
                                           "1 L1 C1: 0 0 0 | 1 1 -2", "1 L1 C1: 0 0 0 | 1 0 0"}));
  // Seen from above, the faces are their outlines.
  ImportedDxf from_above(dxf);
  EXPECT_EQ(from_above.entities(), (Entities{"1 L1 C1: 0 0 0 | 1 0 0 | 1 1 -2 | 0 1 -2 | 0 0 0",
                                             "1 L1 C1: 0 0 0 | 1 1 -2 | 0 0 0", "1 L1 C1: 0 0 0 | 1 0 0 | 0 0 0"}));
  // A list longer than its groups, or a count longer than the list, ends with them.
  Imported3d short_list(mesh({{93, "9"}, {90, "4"}, {90, "0"}, {90, "1"}, {90, "2"}}));
  EXPECT_EQ(short_list.entities(), Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 1 -2 | 0 0 0"});
}
