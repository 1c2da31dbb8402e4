#pragma once
// Import of MESH, the subdivision mesh of current files: its vertices
// (groups 10/20/30 after the count of group 92, in world coordinates) and
// its faces (the list of group 93's length in groups 90: a corner count,
// then that many vertex numbers from 0). Each face becomes a face record,
// as a polyface mesh's faces do, or in a two-dimensional drawing the
// closed line record of its outline. The mesh is drawn as its vertices
// lie: a subdivision level (group 91) smooths nothing. A face of fewer than
// three corners is the line it draws; numbers that name no vertex are
// passed over.

#include "dxfin/dxf_import.h"

void dxf_mesh_entity(DxfImport& import, int kind);
