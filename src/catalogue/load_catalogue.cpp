#include "catalogue/load_catalogue.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

#include "catalogue/catalogue_line.h"
#include "catalogue/catalogue_reader.h"

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Catalogue lines are seldom shorter, so a table sized by it from the file's size seldom has to grow.
constexpr size_t kShortLineBytes = 16;

// Written in place: an entry built aside and copied in is read back, in wide loads, from the narrow
// stores that built it, which the processor cannot forward and waits for.
void fillStarEntry(std::string_view line, StarEntry& entry) {
  const CatalogueLineFields fields = splitCatalogueLine(line, entry.typeLabel);
  entry.x = fields.x * kMapUnitsPerLightYear;
  entry.y = fields.y * kMapUnitsPerLightYear;
  entry.z = fields.z * kMapUnitsPerLightYear;
  entry.name.assign(fields.name);
  entry.extra = fields.extra;
}

}  // namespace

StarEntry makeStarEntry(std::string_view line) {
  StarEntry entry;
  fillStarEntry(line, entry);
  return entry;
}

Result<void> fillStarTable(StarTable& table, CatalogueReader& reader) {
  do {
    table.appendFilled([&reader](StarEntry& entry) { fillStarEntry(readCatalogueLine(reader), entry); });
  } while (table.entryCount() < kMaxEntries && !atCatalogueEnd(reader));
  if (!reader.readFailure()) return {};
  table.release();  // no partial table: it would silently lack the stars after the failure
  return *reader.readFailure();
}

std::optional<std::string> findCatalogueIgnoringCase(const std::filesystem::path& folder) {
  std::optional<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (equalIgnoringCase(name, kCatalogueFileName) && (!found || name < *found)) found = name;
  }
  return found;
}

// Too little memory for the table (a memory limit, a crowded machine) is a failure like a read error.
Result<void> loadCatalogueFile(StarTable& table, const std::filesystem::path& path, ReadWait* wait) {
  FileSource source(path, wait);
  if (const Result<void> opened = source.opened(); !opened) return Failure{path.string(), opened.failure().reason};
  try {
    table.reserve(source.sizeHint() / kShortLineBytes + 1);
    CatalogueReader reader(source);
    if (const Result<void> filled = fillStarTable(table, reader); !filled)
      return Failure{path.string(), filled.failure().reason};
  } catch (const std::bad_alloc&) {
    table.release();
    return systemFailure(path.string(), ENOMEM);
  }
  return {};
}

std::filesystem::path catalogueFilePath() {
  std::filesystem::path path = kCatalogueFileName;
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
    if (const auto other = findCatalogueIgnoringCase(".")) path = *other;
  return path;
}

Result<void> loadCatalogue(StarTable& table, ReadWait* wait) { return loadCatalogueFile(table, catalogueFilePath(), wait); }
