#include "addin/shared/GoodAnyProject_Tables.h"

#include <exception>

#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

// Raises Subscript out of range unless first..first+count-1 lies within the bounds of the dimension.
void requireWithin(const vb::Array& table, int dimension, long long first, long long count) {
  if (count < 1 || first < table.LBound(dimension) || first + count - 1 > table.UBound(dimension))
    vb::raise(vb::err::SubscriptOutOfRange);
}

void showSubSetError(const std::string& description) {
  const vb::Variant prompt(vb::Array::of({vb::Variant("Error running Array_SubSet:\n" + description),
                                          vb::Variant("Error ejecutando Array_SubSet: \n" + description),
                                          vb::Variant(""), vb::Variant("")}));
  try {
    MsgBoxLang(prompt, forms::vbCritical, vb::Variant("Dayloom"));
  } catch (const std::exception&) {
  }
}

}  // namespace

vb::Variant& fillArrayColumn(vb::Variant& table, std::int32_t column, const vb::Variant& source,
                             const std::string& header) {
  const bool hasHeader = !header.empty();
  if (hasHeader) {
    if (!table.isArray()) vb::raise(vb::err::TypeMismatch);
    table.array()(1, column) = vb::Variant(header);
  }
  if (!table.isArray() || !source.isArray()) return table;
  const vb::Array& list = source.array();
  if (list.dimensions() != 1 || list.UBound() < 1) return table;
  const long offset = hasHeader ? 1 : 0;
  for (long k = 1; k <= list.UBound(); ++k) {
    vb::resumeNext([&] { table.array()(k + offset, column) = list(k); });
  }
  return table;
}

vb::Variant Array_SubSet(const vb::Variant& table, std::int32_t firstRow, std::int32_t firstColumn,
                         std::int32_t& rowCount, std::int32_t& columnCount, bool silent) {
  try {
    if (!table.isArray()) vb::raise(vb::err::TypeMismatch);
    const vb::Array& source = table.array();
    if (rowCount == 0) rowCount = static_cast<std::int32_t>(source.UBound(1) - firstRow + 1);
    if (columnCount == 0) columnCount = static_cast<std::int32_t>(source.UBound(2) - firstColumn + 1);
    // The whole block must exist before the result is made, so that counts from bad data never
    // allocate a table that the copy would then fail to fill.
    requireWithin(source, 1, firstRow, rowCount);
    requireWithin(source, 2, firstColumn, columnCount);
    vb::Array result(source.LBound(1), rowCount, source.LBound(2), columnCount);
    for (long i = 1; i <= rowCount; ++i)
      for (long j = 1; j <= columnCount; ++j) result(i, j) = source(firstRow + i - 1, firstColumn + j - 1);
    return vb::Variant(std::move(result));
  } catch (const std::exception& e) {
    const auto* vbError = dynamic_cast<const vb::Error*>(&e);
    const std::string description = vbError ? vbError->description() : e.what();
    if (!silent) showSubSetError(description);
    return vb::Variant(description);
  }
}

vb::Variant trimEmptyTrailingRows(const vb::Variant& table) {
  if (!table.isArray() || table.array().dimensions() != 2) return vb::Variant();
  const vb::Array& cells = table.array();
  const long lastColumn = cells.UBound(2);
  long lastUsedRow = 0;
  for (long r = cells.UBound(1); r >= 1 && lastUsedRow == 0; --r) {
    for (long c = 1; c <= lastColumn; ++c) {
      if (!vb::CStr(cells(r, c)).empty()) {
        lastUsedRow = r;
        break;
      }
    }
  }
  if (cells.UBound(1) == lastUsedRow) return table;
  std::int32_t rowCount = static_cast<std::int32_t>(lastUsedRow);
  std::int32_t columnCount = 0;
  return Array_SubSet(table, 1, 1, rowCount, columnCount, false);
}

}  // namespace dayloom
