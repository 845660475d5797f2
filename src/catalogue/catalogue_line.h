// One catalogue line split into its six comma-separated fields: x, y, z, name, type label, extra.
#pragma once

#include <string_view>

#include "catalogue/bounded_text.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/star_table.h"

// A type label after the type-label rule: one blank longer than its field, which a line bounds.
using TypeLabelText = BoundedText<kMaxLineLength>;

struct CatalogueFields {
  double x = 0.0;  // light years
  double y = 0.0;
  double z = 0.0;
  std::string_view name;  // field 4 as written, within the line it was parsed from
  TypeLabelText typeLabel;  // field 5 after typeLabelOf
  double extra = 0.0;
};

// Never fails: a malformed number is 0, and fields missing from a short line are empty.
CatalogueFields parseCatalogueLine(std::string_view line);

// What a star entry keeps of a type label.
using KeptTypeLabel = BoundedText<kTypeLabelLength>;

// A line's fields where they stand in it, the numbers converted.
struct CatalogueLineFields {
  double x = 0.0;  // light years
  double y = 0.0;
  double z = 0.0;
  std::string_view name;
  std::string_view typeField;  // before the type-label rule
  double extra = 0.0;
};

// parseCatalogueLine for the load: the type label written straight into typeLabel, only as far as a
// star entry keeps it.
CatalogueLineFields splitCatalogueLine(std::string_view line, KeptTypeLabel& typeLabel);

// The value of a number field, the nearest double; 0 when the text is malformed or too large for a double.
double readCatalogueNumber(std::string_view field);

// Upper-cases a to z and puts a blank after the first two characters (at the end of a shorter text);
// a field longer than a line loses its end.
TypeLabelText typeLabelOf(std::string_view field);
