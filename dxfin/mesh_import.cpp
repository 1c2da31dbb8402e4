/*
 * Reads one MESH into a vertex list and a flat list of numbers, then cuts the numbers into faces
 * and stores them one by one. The count groups 92, 93 and 94 decide what the coordinates and 90s
 * after them belong to. Faces are built only after the whole entity is read, so their numbers are
 * checked against the full vertex list. Each face passes through import.entity, the working record
 * that also holds the style.
 */
#include "dxfin/mesh_import.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/line_import.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"

namespace {
constexpr int16_t VERTEX_COUNT = 92;
constexpr int16_t FACE_LIST_SIZE = 93;
constexpr int16_t EDGE_COUNT = 94;
constexpr int16_t LIST_ENTRY = 90;
/// More than the file could hold: a count beyond it is a broken file's.
constexpr int64_t MOST_LIST_ENTRIES = 1 << 26;

struct MeshPoint {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

/// Which of the mesh's lists the groups 10/20/30 and 90 now fill.
enum class MeshList { NONE, VERTICES, FACES };

void store_face(DxfImport& import, const std::vector<MeshPoint>& vertices, const std::vector<int64_t>& corners) {
  Entity& e = import.entity;
  e.count = 0;
  for (const int64_t number : corners) {
    if (number < 0 || number >= static_cast<int64_t>(vertices.size())) continue;
    if (e.count >= Entity::MAX_POINTS - 1) break;  // room for the closing point
    const MeshPoint& p = vertices[static_cast<size_t>(number)];
    ++e.count;
    e.x[e.count] = p.x;
    e.y[e.count] = p.y;
    e.z[e.count] = p.z;
  }
  store_mesh_face(import);
}
}  // namespace

void dxf_mesh_entity(DxfImport& import, int /*kind*/) {
  std::vector<MeshPoint> vertices;
  std::vector<int64_t> face_list;
  MeshList filling = MeshList::NONE;
  int64_t vertices_left = 0;
  int64_t entries_left = 0;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case VERTEX_COUNT:
        vertices_left = std::clamp<int64_t>(round_to_integer(group.value), 0, MOST_LIST_ENTRIES);
        filling = MeshList::VERTICES;
        break;
      case FACE_LIST_SIZE:
        entries_left = std::clamp<int64_t>(round_to_integer(group.value), 0, MOST_LIST_ENTRIES);
        filling = MeshList::FACES;
        break;
      // The 90s after this count describe edges. Without the switch to NONE, a face list shorter
      // than its declared size would take them in as corners.
      case EDGE_COUNT: filling = MeshList::NONE; break;
      case dxf_code::X:
        if (filling == MeshList::VERTICES && vertices_left > 0) {
          vertices.push_back({group.value, 0.0f, 0.0f});
          --vertices_left;
        }
        break;
      case dxf_code::Y:
        if (filling == MeshList::VERTICES && !vertices.empty()) vertices.back().y = group.value;
        break;
      case dxf_code::Z:
        // The record's z runs opposite to the file's: 2 is kept as -2.
        if (filling == MeshList::VERTICES && !vertices.empty()) vertices.back().z = -group.value;
        break;
      case LIST_ENTRY:
        if (filling == MeshList::FACES && entries_left > 0) {
          face_list.push_back(round_to_integer(group.value));
          --entries_left;
        }
        break;
      default: dxf_take_style_group(import); break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  const Entity style = import.entity;
  // Earlier entities may already have raised this count, so only a rise during this mesh stops the
  // loop.
  const int32_t refused_before = import.store.report[model_message::ENTITY_REFUSED];
  std::vector<int64_t> corners;
  for (size_t at = 0; at < face_list.size();) {
    // A negative corner count is read as 0, and the position moves on regardless, so a broken list
    // still ends. The entries 4 0 1 2 3 2 0 2 give the faces 0 1 2 3 and 0 2.
    const int64_t count = std::max<int64_t>(face_list[at++], 0);
    corners.clear();
    for (int64_t i = 0; i < count && at < face_list.size(); ++i) corners.push_back(face_list[at++]);
    // Each face starts from the mesh's own style: storing may change the working copy.
    Entity& e = import.entity;
    e.colour = style.colour;
    e.line_type = style.line_type;
    e.attribute_1 = style.attribute_1;
    e.attribute_2 = style.attribute_2;
    store_face(import, vertices, corners);
    if (import.store.report[model_message::ENTITY_REFUSED] > refused_before) return;  // the store is full and has said so
  }
}
