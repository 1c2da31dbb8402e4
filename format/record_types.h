#pragma once
// The record type codes of the drawing file that the programs act on by
// name; every other code is a geometric record with point lines.

constexpr int TYPE_SKIP_BLOCK = 0;
constexpr int TYPE_LINE = 1;
constexpr int TYPE_FULL_ELLIPSE = 2;
constexpr int TYPE_TEXT = 3;
constexpr int TYPE_CURVE = 4;
constexpr int TYPE_CLOCKWISE_ARC = 5;
constexpr int TYPE_ELLIPSE_ARC = 7;
constexpr int TYPE_ATTRIBUTE = 15;
constexpr int TYPE_ARC = 16;
/// A text record the DXF export passes over.
constexpr int TYPE_TEXT_NOT_EXPORTED = 17;
/// Attribute 1 of the dimensions 18 and 19 is a size factor, 7 times as
/// large in a ".VX1" file.
constexpr int TYPE_LINEAR_DIMENSION = 18;
constexpr int TYPE_ANGULAR_DIMENSION = 19;
constexpr int TYPE_SETTINGS_BLOCK = 20;
constexpr int TYPE_LAYER_SELECT = 21;
/// A text record that dxftrans reads and never writes.
constexpr int TYPE_TEXT_NOT_WRITTEN = 22;
constexpr int TYPE_LAYER_NAMES = 23;
/// A line with an end mark.
constexpr int TYPE_ARROW_LINE = 24;
constexpr int TYPE_EDGE = 29;
/// A face given by references to edge records.
constexpr int TYPE_FACE_BY_EDGES = 30;
constexpr int TYPE_FACE = 31;
constexpr int TYPE_MESH_HEADER = 32;
constexpr int TYPE_MESH_ROW = 33;
constexpr int TYPE_SCALE = 40;
constexpr int TYPE_SETTINGS = 41;
constexpr int TYPE_SCALE_2 = 42;
/// A radius or diameter dimension.
constexpr int TYPE_RADIAL_DIMENSION = 72;
/// Internal to the DXF import: a block reference whose text is the block's
/// name; block conversion removes every one before a drawing is written.
constexpr int TYPE_BLOCK_REFERENCE = 88;

/// The records a drawing file follows with one text line after their points.
constexpr bool is_text_record(int type) {
  return type == TYPE_TEXT || type == TYPE_ATTRIBUTE || type == TYPE_TEXT_NOT_EXPORTED || type == TYPE_TEXT_NOT_WRITTEN;
}
