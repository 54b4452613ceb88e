#include "platform/excel/XlsxPackage.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/excel/Limits.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/vb/Error.h"

namespace excel::xlsx {

struct PackageReader::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

PackageReader::PackageReader(const std::filesystem::path& file) : label_(file.filename().string()) {
  std::ifstream in(file, std::ios::binary);
  if (!in) vb::raise(vb::err::ApplicationDefined, "'" + file.string() + "' could not be found or opened.");
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  open();
}

PackageReader::PackageReader(std::string bytes, std::string label) : bytes_(std::move(bytes)), label_(std::move(label)) {
  open();
}

PackageReader::~PackageReader() = default;

void PackageReader::fail(std::string_view why) const {
  vb::raise(vb::err::ApplicationDefined, "Excel cannot open the file '" + label_ + "' because it is not a valid workbook: " + std::string(why) + ".");
}

void PackageReader::open() {
  refuseForeignContent(bytes_, label_);
  archive_ = std::make_unique<Archive>();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (!source) fail("it cannot be read");
  archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive_->zip) {
    zip_source_free(source);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    fail("the zip container is damaged (" + why + ")");
  }
  zip_error_fini(&error);
  refuseCostlyInflation();
}

namespace {

bool inflatesTooFar(zip_uint64_t inflated, zip_uint64_t compressed) {
  return inflated > kRatioFreeBytes && inflated / kMaxCompressionRatio > compressed;
}

std::string mebibytes(zip_uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

// Judged on the sizes the zip declares, before anything inflates: a part is never read past its
// declared size, so these bound what reading the package can cost.
void PackageReader::refuseCostlyInflation() const {
  std::vector<zip_stat_t> parts;
  const zip_int64_t n = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) parts.push_back(st);
  }
  zip_uint64_t total = 0;
  for (const auto& st : parts) {
    if (st.size > kMaxPackageBytes - total) fail("its parts would take more than " + mebibytes(kMaxPackageBytes) + " of memory");
    total += st.size;
  }
  for (const auto& st : parts) {
    const zip_uint64_t compressed = st.valid & ZIP_STAT_COMP_SIZE ? st.comp_size : st.size;
    if (inflatesTooFar(st.size, compressed))
      fail("the part " + std::string(st.valid & ZIP_STAT_NAME ? st.name : "?") + " inflates " +
           std::to_string(st.size / std::max<zip_uint64_t>(compressed, 1)) + " times its size");
  }
  if (inflatesTooFar(total, bytes_.size()))
    fail("its parts inflate " + std::to_string(total / std::max<std::size_t>(bytes_.size(), 1)) + " times its size");
}

bool PackageReader::has(std::string_view part) const {
  return zip_name_locate(archive_->zip, std::string(part).c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

std::optional<std::string> PackageReader::readIfPresent(std::string_view part) const {
  std::string name(part);
  zip_int64_t index = zip_name_locate(archive_->zip, name.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    fail("part " + name + " cannot be read");
  zip_file_t* f = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
  if (!f) fail("part " + name + " cannot be read");
  std::string out(static_cast<std::size_t>(st.size), '\0');
  zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
  zip_fclose(f);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) fail("part " + name + " is damaged");
  return out;
}

std::string PackageReader::read(std::string_view part) const {
  auto out = readIfPresent(part);
  if (!out) fail("the part " + std::string(part) + " is missing");
  return std::move(*out);
}

std::vector<std::string> PackageReader::partNames() const {
  std::vector<std::string> out;
  zip_int64_t n = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < n; ++i)
    if (const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) out.emplace_back(name);
  return out;
}

std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  if (!zip) {
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&error);
    vb::raise(vb::err::OutOfMemory);
  }
  zip_error_fini(&error);
  zip_source_keep(buffer);  // read back after zip_close
  auto failWith = [&](const std::string& why) {
    zip_discard(zip);
    zip_source_free(buffer);
    vb::raise(vb::err::ApplicationDefined, "The workbook could not be written: " + why + ".");
  };
  for (const auto& [name, content] : parts) {
    zip_source_t* s = zip_source_buffer(zip, content.data(), content.size(), 0);
    zip_int64_t index = s ? zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (s) zip_source_free(s);
      failWith(zip_strerror(zip));
    }
    // Level 1 keeps large sheets fast to save; the size gain of higher levels is small for XML.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(zip) != 0) failWith(zip_strerror(zip));
  std::string out;
  if (zip_source_open(buffer) != 0) {
    zip_source_free(buffer);
    vb::raise(vb::err::OutOfMemory);
  }
  zip_source_seek(buffer, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  out.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
  zip_int64_t got = out.empty() ? 0 : zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  if (got != size) vb::raise(vb::err::ApplicationDefined, "The workbook could not be written.");
  return out;
}

}  // namespace excel::xlsx
