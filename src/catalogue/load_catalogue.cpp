// Placeholder until the catalogue reader lands: one entry at the origin.
#include "catalogue/star_table.h"

std::optional<CatalogueFailure> loadCatalogueFile(StarTable& table, const std::filesystem::path&) {
  table.append(StarEntry{});
  return std::nullopt;
}

std::optional<CatalogueFailure> loadCatalogue(StarTable& table) { return loadCatalogueFile(table, kCatalogueFileName); }
