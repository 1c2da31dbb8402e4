#pragma once
// The entity exporters and what they draw into: each is handed one entity
// as a value and draws it as primitives to a sink (primitive_sink.h); an
// exporter that draws through another builds the entity it hands on, so no
// shared working copy is rewritten on the way.

#include <array>
#include <cstdint>

#include "console/messages.h"
#include "dxfout/primitive_sink.h"
#include "store/drawing_store.h"

/// What an exporter draws into and reads besides its entity.
struct ExportTarget {
  ExportTarget(PrimitiveSink& target_sink, DrawingStore& target_store) : sink(target_sink), store(target_store) {}

  PrimitiveSink& sink;
  /// The drawing's settings; a mesh header's rows are read from it.
  DrawingStore& store;
  /// What the exporters counted, by the kinds of model_messages.h: texts
  /// passed over because their size is 0 or not a finite number.
  MessageCounts counts;
};

/// One exporter a type code; types without one draw nothing.
using EntityExporter = void (*)(ExportTarget&, const Entity&);
using ExporterTable = std::array<EntityExporter, 256>;
/// The exporters of the entity types drawn so far.
const ExporterTable& entity_exporters();

/// The layer, colour and line type of an entity, as its primitives carry them.
inline PrimitiveStyle style_of(const Entity& e) { return {e.layer, e.colour, e.line_type}; }

/// Every entity of the store, 1 to the count, to the exporter of its type.
void export_entities(ExportTarget& target);
