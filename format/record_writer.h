#pragma once
// The record lines every writer of drawing files writes: record header
// lines and point lines, in the number forms of each program, built in
// place in the writer's output block.
//
// - dxftrans: integers plain; a header line keeps the 4 decimals of its
//   attributes and ends in " 0" ("1 2 1.0000 0.0000 0 7 0"); a point line
//   loses every ".0000" and writes a value that reads "-0" as 0.
// - plotopt: every ".0000" removed from header and point lines, no
//   trailing 0 ("1 2 1 0 0 7"); a value that rounds to zero keeps its sign.
// - breakpl: the run time's printing form, a blank or the minus sign before
//   each number and one blank after (" 1   2   1.5  -.25   0   7 "); the
//   header lines of its preamble take the number-to-text form, type and
//   count joined (" 21 1  0  0  0  0"). Readers split at any run of blanks,
//   so every form reads back alike.

#include <cstddef>
#include <string>

#include "format/number_forms.h"
#include "format/record_reader.h"

enum class RecordForm { TRANSLATOR, OPTIMIZER, PRINTED, PRINTED_PREAMBLE };

/// Room a record line needs at most, its CR LF included: three values of
/// the longest fixed form and their blanks.
constexpr size_t LONGEST_RECORD_LINE = 3 * (LONGEST_FIXED_TEXT + 2) + 2;

/// The header line at `at`, without its line end; returns the end.
char* put_record_header(char* at, const RecordHeader& header, RecordForm form);
/// A point line of `axes` values (2 or 3) at `at`, each `factor` times the
/// value (dxftrans writes drawing units as 16 DXF units), without its line
/// end; returns the end.
char* put_point_line(char* at, const float* values, int axes, RecordForm form, float factor = 1.0f);

/// A value standing in for what cannot be written: 0 for NaN, and for an
/// infinity the largest value 16 times a float reaches, with its sign.
double writable_real(double value);
/// The written form of a real: fixed point with exactly 4 decimals, rounded
/// half away from zero from the exact value; a negative value that rounds
/// to 0 keeps its sign ("-0.0000").
void append_drawing_real(std::string& text, double value);
/// A value of a point line: the written form with ".0000" removed, and
/// "-0" written as 0.
void append_point_value(std::string& text, double value);
/// Decimals append_drawing_real_decimals writes at most.
constexpr int MAX_WRITTEN_DECIMALS = 10;
/// The written form with `decimals` decimals (0 to 10) instead of 4, as the
/// settings lines of plotopt have them: 8 with 6 decimals is "8.000000".
void append_drawing_real_decimals(std::string& text, double value, int decimals);

/// The same lines appended with their CR LF.
void append_record_header(std::string& out, const RecordHeader& header, RecordForm form);
void append_point_line(std::string& out, const float* values, int axes, RecordForm form);
