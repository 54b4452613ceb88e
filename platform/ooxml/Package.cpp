#include "platform/ooxml/Package.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/ooxml/Limits.h"
#include "platform/vb/Error.h"

namespace ooxml {

struct PackageReader::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

PackageReader::PackageReader(const std::filesystem::path& file, PackageKind kind)
    : label_(file.filename().string()), kind_(std::move(kind)) {
  std::ifstream in(file, std::ios::binary);
  if (!in) vb::raise(vb::err::ApplicationDefined, "'" + file.string() + "' could not be found or opened.");
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  open();
}

PackageReader::PackageReader(std::string bytes, std::string label, PackageKind kind)
    : bytes_(std::move(bytes)), label_(std::move(label)), kind_(std::move(kind)) {
  open();
}

PackageReader::~PackageReader() = default;

void PackageReader::fail(std::string_view why) const {
  vb::raise(vb::err::ApplicationDefined, kind_.program + " cannot open the file '" + label_ + "' because it is not a valid " + kind_.noun + ": " + std::string(why) + ".");
}

void PackageReader::open() {
  if (kind_.refuseForeign) kind_.refuseForeign(bytes_, label_);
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
  if (static_cast<std::uint64_t>(zip_get_num_entries(archive_->zip, 0)) > kMaxParts) fail("it holds too many parts");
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
  if (st.size > kMaxPartSize) fail("part " + name + " is too large");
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

std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts, std::string_view noun) {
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
    vb::raise(vb::err::ApplicationDefined, "The " + std::string(noun) + " could not be written: " + why + ".");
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
  if (got != size) vb::raise(vb::err::ApplicationDefined, "The " + std::string(noun) + " could not be written.");
  return out;
}

std::string resolvePartName(std::string_view sourcePart, std::string_view target) {
  if (target.empty() || target.find(':') != std::string_view::npos || target.find('\\') != std::string_view::npos) return {};
  std::vector<std::string> segments;
  std::string_view rest = target;
  if (rest.front() == '/') {
    rest.remove_prefix(1);
  } else {
    const std::size_t slash = sourcePart.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view{} : sourcePart.substr(0, slash);
    while (!folder.empty()) {
      const std::size_t next = folder.find('/');
      segments.emplace_back(folder.substr(0, next));
      folder = next == std::string_view::npos ? std::string_view{} : folder.substr(next + 1);
    }
  }
  while (!rest.empty()) {
    const std::size_t next = rest.find('/');
    const std::string_view segment = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (segments.empty()) return {};  // above the package's root
      segments.pop_back();
    } else {
      segments.emplace_back(segment);
    }
  }
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string relationshipsPartOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

}  // namespace ooxml
