#pragma once
// The DXF vocabulary of the import: the group codes it reads, by meaning,
// and the names of the sections, table entries and entities it knows. A
// point's coordinates are X at a code of 10 to 13, Y 10 higher, Z 20
// higher (point 1 at 10/20/30, point 2 at 11/21/31, ...).

#include <cstdint>
#include <string_view>

namespace dxf_code {
/// No further group: the end of the file, a read error or an "EOF" value.
constexpr int16_t NO_GROUP = -1;
/// A code line that is not an integer from 0 to 32767; no importer uses it.
constexpr int16_t UNREADABLE = 32767;

constexpr int16_t STRUCTURE = 0;  // entity, section and table entry names
constexpr int16_t PRIMARY_TEXT = 1;
constexpr int16_t NAME = 2;  // section, layer, block and block reference names
constexpr int16_t LINE_TYPE_NAME = 6;
constexpr int16_t LAYER_NAME = 8;
/// Codes from here on carry a number in their value line.
constexpr int16_t FIRST_NUMERIC = 10;

constexpr int16_t X = 10;
constexpr int16_t Y = 20;
constexpr int16_t Z = 30;
/// X of point n (1 to 4) is X + n - 1; Y and Z alike.
constexpr int16_t LAST_POINT_OFFSET = 3;

constexpr int16_t ELEVATION = 38;
constexpr int16_t THICKNESS = 39;
constexpr int16_t X_SCALE = 41;  // INSERT
constexpr int16_t Y_SCALE = 42;
constexpr int16_t Z_SCALE = 43;
constexpr int16_t ROTATION = 50;  // INSERT, degrees
constexpr int16_t COLOUR = 62;
constexpr int16_t COLUMN_SPACING = 40;  // ENDREP
constexpr int16_t ROW_SPACING = 41;     // ENDREP
constexpr int16_t COLUMN_COUNT = 70;    // ENDREP
constexpr int16_t ROW_COUNT = 71;       // ENDREP

constexpr int16_t EXTRUSION_X = 210;
constexpr int16_t EXTRUSION_Y = 220;
constexpr int16_t EXTRUSION_Z = 230;
}  // namespace dxf_code

namespace dxf_name {
constexpr std::string_view SECTION = "SECTION";
constexpr std::string_view END_SECTION = "ENDSEC";
constexpr std::string_view TABLES = "TABLES";
constexpr std::string_view BLOCKS = "BLOCKS";
constexpr std::string_view ENTITIES = "ENTITIES";
constexpr std::string_view LAYER = "LAYER";
constexpr std::string_view BLOCK = "BLOCK";
constexpr std::string_view END_BLOCK = "ENDBLK";
constexpr std::string_view SEQUENCE_END = "SEQEND";
constexpr std::string_view VERTEX = "VERTEX";
/// The value that ends the file under any group code.
constexpr std::string_view END_OF_FILE = "EOF";

constexpr std::string_view LINE = "LINE";
constexpr std::string_view POINT = "POINT";
constexpr std::string_view TRACE = "TRACE";
constexpr std::string_view SOLID = "SOLID";
constexpr std::string_view LINE_3D = "3DLINE";
constexpr std::string_view FACE_3D = "3DFACE";
constexpr std::string_view ARC = "ARC";
constexpr std::string_view CIRCLE = "CIRCLE";
constexpr std::string_view TEXT = "TEXT";
constexpr std::string_view ATTRIBUTE = "ATTRIB";
constexpr std::string_view POLYLINE = "POLYLINE";
constexpr std::string_view INSERT = "INSERT";
constexpr std::string_view DIMENSION = "DIMENSION";
constexpr std::string_view REPEAT = "REPEAT";
constexpr std::string_view END_REPEAT = "ENDREP";
constexpr std::string_view ATTRIBUTE_DEFINITION = "ATTDEF";
}  // namespace dxf_name
