#pragma once
// The DXF vocabulary that the export and the import share: the group codes
// by meaning, the values of the flag groups that both know, and the names of
// the sections, table entries and entities. A point's coordinates are X at a
// code of 10 to 13, Y 10 higher, Z 20 higher (point 1 at 10/20/30, point 2 at
// 11/21/31, ...).

#include <cstdint>
#include <string_view>

namespace dxf_code {
/// No further group: the end of the file, a read error or a group 0 "EOF".
constexpr int16_t NO_GROUP = -1;
/// A code line that is not an integer from 0 to 32767; no importer uses it.
constexpr int16_t UNREADABLE = 32767;

constexpr int16_t STRUCTURE = 0;  // entity, section and table entry names
constexpr int16_t PRIMARY_TEXT = 1;  // a text's string, a header variable's value
constexpr int16_t NAME = 2;  // section, layer, block and block reference names; an ATTDEF's tag
constexpr int16_t CODE_PAGE_TEXT = 3;  // the value of $DWGCODEPAGE
constexpr int16_t MORE_TEXT = 3;       // MTEXT: the text before group 1, in chunks
constexpr int16_t LINE_TYPE_NAME = 6;
constexpr int16_t LAYER_NAME = 8;
constexpr int16_t VARIABLE_NAME = 9;  // HEADER
/// The value of a HEADER variable that holds an integer ($INSUNITS, $MEASUREMENT).
constexpr int16_t VARIABLE_INTEGER = 70;
/// Codes from here on carry a number in their value line.
constexpr int16_t FIRST_NUMERIC = 10;
/// The subclass marker of current files: "AcDbEntity", "AcDbTable", ...
constexpr int16_t SUBCLASS = 100;

constexpr int16_t X = 10;
constexpr int16_t Y = 20;
constexpr int16_t Z = 30;
/// X of point n (1 to 4) is X + n - 1; Y and Z alike.
constexpr int16_t LAST_POINT_OFFSET = 3;
/// Point 2 of a TEXT: the end of its baseline.
constexpr int16_t ALIGNMENT_X = X + 1;
constexpr int16_t ALIGNMENT_Y = Y + 1;
constexpr int16_t ALIGNMENT_Z = Z + 1;

constexpr int16_t ELEVATION = 38;
constexpr int16_t THICKNESS = 39;
constexpr int16_t RADIUS = 40;         // ARC, CIRCLE
constexpr int16_t TEXT_HEIGHT = 40;    // TEXT
constexpr int16_t WIDTH_FACTOR = 41;   // TEXT
constexpr int16_t BULGE = 42;          // VERTEX
constexpr int16_t X_SCALE = 41;        // INSERT
constexpr int16_t Y_SCALE = 42;
constexpr int16_t Z_SCALE = 43;
constexpr int16_t ROTATION = 50;       // INSERT, TEXT; degrees
constexpr int16_t START_ANGLE = 50;    // ARC, degrees
constexpr int16_t END_ANGLE = 51;      // ARC, degrees
constexpr int16_t OBLIQUE_ANGLE = 51;  // TEXT, degrees
constexpr int16_t COLOUR = 62;
constexpr int16_t ENTITIES_FOLLOW = 66;  // POLYLINE: VERTEX entities and a SEQEND follow
constexpr int16_t FLAGS = 70;
constexpr int16_t MESH_ROWS = 71;         // POLYLINE of a polygon mesh
constexpr int16_t MESH_COLUMNS = 72;
constexpr int16_t GENERATION_FLAGS = 71;  // TEXT
constexpr int16_t JUSTIFICATION = 72;     // TEXT, horizontal
constexpr int16_t TEXT_VERTICAL_JUSTIFICATION = 73;       // TEXT
constexpr int16_t ATTRIBUTE_VERTICAL_JUSTIFICATION = 74;  // ATTRIB, ATTDEF (their 73 is a field length)
constexpr int16_t COLUMN_SPACING = 40;    // ENDREP
constexpr int16_t ROW_SPACING = 41;       // ENDREP
constexpr int16_t COLUMN_COUNT = 70;      // ENDREP
constexpr int16_t ROW_COUNT = 71;         // ENDREP

// ELLIPSE.
constexpr int16_t AXIS_END_X = 11;  // the end of the major axis, from the centre
constexpr int16_t AXIS_END_Y = 21;
constexpr int16_t AXIS_END_Z = 31;
constexpr int16_t AXIS_RATIO = 40;  // minor to major
constexpr int16_t START_PARAMETER = 41;  // radians
constexpr int16_t END_PARAMETER = 42;

// SPLINE.
constexpr int16_t DEGREE = 71;
constexpr int16_t KNOT = 40;    // one group a knot
constexpr int16_t WEIGHT = 41;  // one group a control point
constexpr int16_t FIT_X = 11;   // control points at X, Y, Z; fit points here
constexpr int16_t FIT_Y = 21;
constexpr int16_t FIT_Z = 31;
constexpr int16_t START_TANGENT_X = 12;
constexpr int16_t START_TANGENT_Y = 22;
constexpr int16_t START_TANGENT_Z = 32;
constexpr int16_t END_TANGENT_X = 13;
constexpr int16_t END_TANGENT_Y = 23;
constexpr int16_t END_TANGENT_Z = 33;

constexpr int16_t EXTRUSION_X = 210;
constexpr int16_t EXTRUSION_Y = 220;
constexpr int16_t EXTRUSION_Z = 230;

/// An entity's colour as 0xRRGGBB; it stands before its group 62.
constexpr int16_t TRUE_COLOUR = 420;
// INSERT arrays: columns along the insert's X axis, rows along its Y axis.
constexpr int16_t INSERT_COLUMN_COUNT = 70;
constexpr int16_t INSERT_ROW_COUNT = 71;
constexpr int16_t INSERT_COLUMN_SPACING = 44;
constexpr int16_t INSERT_ROW_SPACING = 45;
/// DIMENSION: where its anonymous block is drawn, in its own coordinate system.
constexpr int16_t DIMENSION_BLOCK_X = 12;
constexpr int16_t DIMENSION_BLOCK_Y = 22;
constexpr int16_t DIMENSION_BLOCK_Z = 32;
/// A polyface mesh face record: the numbers of its 3 or 4 corner vertices
/// (from 1; negative: the edge that leaves the corner is invisible).
constexpr int16_t FACE_FIRST_VERTEX = 71;
constexpr int16_t FACE_LAST_VERTEX = 74;
}  // namespace dxf_code

/// Values of the flag and choice groups.
namespace dxf_value {
constexpr int16_t ENTITIES_FOLLOW = 1;  // group 66
// Group 62 of an entity: the colour of the reference that draws its block, of its layer.
constexpr int16_t COLOUR_BY_BLOCK = 0;
constexpr int16_t COLOUR_BY_LAYER = 256;
// POLYLINE and LWPOLYLINE group 70, bits.
constexpr int16_t POLYLINE_CLOSED = 1;
constexpr int16_t POLYLINE_CURVE_FIT = 2;
constexpr int16_t POLYLINE_SPLINE_FIT = 4;
constexpr int16_t POLYLINE_3D = 8;
constexpr int16_t POLYGON_MESH = 16;
constexpr int16_t POLYFACE_MESH = 64;
// LAYER group 70, bits.
constexpr int16_t LAYER_FROZEN = 1;
// VERTEX group 70, bits.
constexpr int16_t SPLINE_FRAME_POINT = 16;  // a control point of a spline-fit polyline: not drawn
constexpr int16_t VERTEX_3D = 32;
constexpr int16_t MESH_VERTEX = 64;
constexpr int16_t POLYFACE_RECORD = 128;  // with MESH_VERTEX a polyface's vertex, alone a face record
// TEXT group 72.
constexpr int16_t JUSTIFY_LEFT = 0;
constexpr int16_t JUSTIFY_CENTER = 1;
constexpr int16_t JUSTIFY_RIGHT = 2;
/// Stretched between its two points.
constexpr int16_t JUSTIFY_ALIGNED = 3;
constexpr int16_t JUSTIFY_MIDDLE = 4;
constexpr int16_t JUSTIFY_FIT = 5;
// TEXT group 73 (ATTRIB group 74).
constexpr int16_t JUSTIFY_BASELINE = 0;
constexpr int16_t JUSTIFY_BOTTOM = 1;
constexpr int16_t JUSTIFY_VERTICAL_MIDDLE = 2;
constexpr int16_t JUSTIFY_TOP = 3;
// TEXT group 71, bits.
constexpr int16_t TEXT_BACKWARD = 2;
constexpr int16_t TEXT_UPSIDE_DOWN = 4;
}  // namespace dxf_value

namespace dxf_name {
constexpr std::string_view SECTION = "SECTION";
constexpr std::string_view END_SECTION = "ENDSEC";
constexpr std::string_view HEADER = "HEADER";
constexpr std::string_view TABLES = "TABLES";
constexpr std::string_view BLOCKS = "BLOCKS";
constexpr std::string_view ENTITIES = "ENTITIES";
constexpr std::string_view END_TABLE = "ENDTAB";
constexpr std::string_view LAYER = "LAYER";
constexpr std::string_view BLOCK = "BLOCK";
constexpr std::string_view END_BLOCK = "ENDBLK";
constexpr std::string_view SEQUENCE_END = "SEQEND";
constexpr std::string_view VERTEX = "VERTEX";
/// The group 0 value that ends the file.
constexpr std::string_view END_OF_FILE = "EOF";
// Group 6 of an entity: the line type of its layer or of the reference that draws its block.
constexpr std::string_view BY_LAYER = "BYLAYER";
constexpr std::string_view BY_BLOCK = "BYBLOCK";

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
constexpr std::string_view LIGHT_POLYLINE = "LWPOLYLINE";
constexpr std::string_view INSERT = "INSERT";
constexpr std::string_view DIMENSION = "DIMENSION";
constexpr std::string_view REPEAT = "REPEAT";
constexpr std::string_view END_REPEAT = "ENDREP";
constexpr std::string_view ATTRIBUTE_DEFINITION = "ATTDEF";
constexpr std::string_view ELLIPSE = "ELLIPSE";
constexpr std::string_view SPLINE = "SPLINE";
constexpr std::string_view HATCH = "HATCH";
constexpr std::string_view MTEXT = "MTEXT";
constexpr std::string_view ARC_DIMENSION = "ARC_DIMENSION";
constexpr std::string_view LARGE_RADIAL_DIMENSION = "LARGE_RADIAL_DIMENSION";
constexpr std::string_view TABLE = "ACAD_TABLE";
constexpr std::string_view MESH = "MESH";
constexpr std::string_view PROXY_ENTITY = "ACAD_PROXY_ENTITY";
constexpr std::string_view MULTILINE = "MLINE";
constexpr std::string_view LEADER = "LEADER";
constexpr std::string_view MULTILEADER = "MULTILEADER";
constexpr std::string_view TOLERANCE = "TOLERANCE";
}  // namespace dxf_name
