/*
 * Reads zip packages through libzip and writes them with an encoder of its own. PackageReader
 * holds the whole file in memory, refuses it on opening if its declared sizes are too costly, and
 * inflates a part when asked for it. PackageWriter collects text into pieces and queues them as
 * jobs; a worker thread passes the jobs to ZipEncoder, which deflates them and calls the sink. A
 * part is begin, any number of writes, then end, and finish follows the last part. The functions
 * at the end work out part names and relationship paths.
 */
#include "platform/ooxml/Package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/ooxml/Limits.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"

namespace ooxml {

// zip_discard closes the archive without writing anything back, which suits a package opened only
// for reading.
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
  bytes_ = win::readRest(in);
  open();
}

// Takes a package already in memory; the label stands in for the file name in error messages.
PackageReader::PackageReader(std::string bytes, std::string label, PackageKind kind)
    : bytes_(std::move(bytes)), label_(std::move(label)), kind_(std::move(kind)) {
  open();
}

// Defined here because Archive is a complete type only in this file, and the owning pointer needs
// that to destroy it.
PackageReader::~PackageReader() = default;

// Raises and does not return; the callers rely on that and have no path for going on after it.
void PackageReader::fail(std::string_view why) const {
  vb::raise(vb::err::ApplicationDefined,
            kind_.program + " cannot open the file '" + label_ + "' because it is not a valid " + kind_.noun + ": " + std::string(why) + ".");
}

void PackageReader::open() {
  // Runs before the zip library sees the bytes, so a caller's hook can reject a foreign format
  // with its own message.
  if (kind_.refuseForeign) kind_.refuseForeign(bytes_, label_);
  archive_ = std::make_unique<Archive>();
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership with bytes_: libzip reads that buffer in place, so it must not change
  // or go away while the archive is open.
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (!source) fail("it cannot be read");
  archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive_->zip) {
    // libzip takes over the source only when the open succeeds. After a failure it is still ours
    // to free.
    zip_source_free(source);
    // Copied into a string first, because zip_error_fini releases the text.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    fail("the zip container is damaged (" + why + ")");
  }
  zip_error_fini(&error);
  // Comes before refuseCostlyInflation, which queries every entry and keeps a record of it.
  if (static_cast<std::uint64_t>(zip_get_num_entries(archive_->zip, 0)) > kMaxParts) fail("it holds too many parts");
  refuseCostlyInflation();
}

namespace {

// Dividing instead of multiplying the compressed size avoids overflow. A part of 10,000,000 bytes
// is over the free allowance, and 10,000,000 / 100 = 100,000, so it is refused if it is stored in
// fewer than 100,000 bytes.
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
    // Entries without a known size are left out of the sums; readIfPresent refuses to read them.
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) parts.push_back(st);
  }
  zip_uint64_t total = 0;
  for (const auto& st : parts) {
    // Written as a subtraction because total + st.size could wrap for a forged size. The total
    // stays within the limit, so the difference cannot go below zero.
    if (st.size > kMaxPackageBytes - total) fail("its parts would take more than " + mebibytes(kMaxPackageBytes) + " of memory");
    total += st.size;
  }
  for (const auto& st : parts) {
    // Without a compressed size the part counts as stored uncompressed; the package-wide ratio
    // below still covers it.
    const zip_uint64_t compressed = st.valid & ZIP_STAT_COMP_SIZE ? st.comp_size : st.size;
    if (inflatesTooFar(st.size, compressed))
      fail("the part " + std::string(st.valid & ZIP_STAT_NAME ? st.name : "?") + " inflates " +
           std::to_string(st.size / std::max<zip_uint64_t>(compressed, 1)) + " times its size");
  }
  // Catches many parts that each stay under the free allowance: 100 parts of 8 MiB pass one by
  // one, but together they need a file of at least 8 MiB.
  if (inflatesTooFar(total, bytes_.size()))
    fail("its parts inflate " + std::to_string(total / std::max<std::size_t>(bytes_.size(), 1)) + " times its size");
}

// Names are compared exactly, including case. The copy into a string supplies the terminating zero
// that libzip needs.
bool PackageReader::has(std::string_view part) const {
  return zip_name_locate(archive_->zip, std::string(part).c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

// Returns nullopt only when the part is absent; a part that is there but cannot be read in full
// raises an error.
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
  // The buffer is as large as the declared size and the read asks for no more, which is what makes
  // the checks on opening a real bound.
  std::string out(static_cast<std::size_t>(st.size), '\0');
  // An empty part skips the read and compares 0 with its declared size of 0.
  zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
  zip_fclose(f);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) fail("part " + name + " is damaged");
  return out;
}

// For parts the caller cannot do without: absence raises the same kind of error as damage.
std::string PackageReader::read(std::string_view part) const {
  auto out = readIfPresent(part);
  if (!out) fail("the part " + std::string(part) + " is missing");
  return std::move(*out);
}

// Names come in directory order, and entries whose name libzip cannot give are left out.
std::vector<std::string> PackageReader::partNames() const {
  std::vector<std::string> out;
  zip_int64_t n = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < n; ++i)
    if (const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) out.emplace_back(name);
  return out;
}

namespace {

// Zip record signatures and the fixed fields this writer uses.
constexpr std::uint32_t localHeaderSig = 0x04034b50;
constexpr std::uint32_t descriptorSig = 0x08074b50;
constexpr std::uint32_t centralHeaderSig = 0x02014b50;
constexpr std::uint32_t endOfDirectorySig = 0x06054b50;
constexpr std::uint16_t version20 = 20;  // deflate, data descriptors
// Says that CRC and sizes follow the data, which lets a part be written before its length is
// known.
constexpr std::uint16_t flagDescriptor = 0x0008;
constexpr std::uint16_t flagUtf8 = 0x0800;
constexpr std::uint16_t methodDeflate = 8;
// The day is in bits 0 to 4, the month in bits 5 to 8 and the years since 1980 above them: 1 + (1
// << 5) = 0x21.
constexpr std::uint16_t dosDate1980 = 0x0021;  // 1 January 1980, 00:00, as Excel stamps its parts
// The largest value of the 32-bit size and offset fields. No zip64 records are written, so
// anything beyond it is refused.
constexpr std::uint64_t zipLimit = 0xFFFFFFFFu;
constexpr std::size_t maxParts = 0xFFFF;
// One below zlib's default (6, what other writers of workbook files use): files about 1 % larger, and
// deflating at 6 alone takes two thirds of the time such a writer needs for its whole save.
constexpr int deflateLevel = 5;
// Pictures (a sheet background is a bitmap of long runs) deflate as small with zlib's fast matcher and
// three times sooner: at 5 a year's background took most of the save.
constexpr int mediaDeflateLevel = 3;

// The folder must have a parent to match: "xl/media/image1.png" gets the media level, while
// "media/image1.png" at the root gets the usual one.
int levelFor(std::string_view name) { return name.find("/media/") != std::string_view::npos ? mediaDeflateLevel : deflateLevel; }

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// Writes the low 32 bits, lowest byte first. Sizes and offsets are held in 64 bits and checked
// against zipLimit before they get here.
void put32(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

[[noreturn]] void tooLarge() {
  vb::raise(vb::err::ApplicationDefined, "The file could not be written: it is too large for a zip package.");
}

}  // namespace

namespace {

// The zip encoding itself, run on the writer's thread: headers, deflated data, descriptors and the
// directory, in the order the jobs arrive.
class ZipEncoder {
 public:
  explicit ZipEncoder(PackageWriter::Sink sink) : sink_(std::move(sink)) { out_.reserve(2 * outChunk); }
  ~ZipEncoder() {
    if (zReady_) deflateEnd(&z_);
  }
  ZipEncoder(const ZipEncoder&) = delete;
  ZipEncoder& operator=(const ZipEncoder&) = delete;

  // Starts a part: sets up the compressor, resets the running totals and writes the local header.
  // Calls must go begin, data, end for one part at a time, since part_ and z_ hold the state of
  // the current part.
  void begin(const std::string& name) {
    if (entries_.size() >= maxParts || name.size() > 0xFFFF) tooLarge();
    if (!zReady_) {
      // Negative window bits select raw deflate without zlib's header and checksum, as zip stores
      // it. One stream serves all parts, which saves allocating it anew for each.
      if (deflateInit2(&z_, deflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) vb::raise(vb::err::OutOfMemory);
      zReady_ = true;
    } else {
      deflateReset(&z_);
    }
    // A reset keeps the level of the part before, so it is set anew each time. Doing it before any
    // input makes it hold for the whole part.
    if (deflateParams(&z_, levelFor(name), Z_DEFAULT_STRATEGY) != Z_OK) vb::raise(vb::err::OutOfMemory);
    part_ = {};
    part_.name = name;
    // Taken before the header is emitted: the central directory must point at the header's first
    // byte.
    part_.offset = written_;
    part_.flags = flagDescriptor;
    for (char c : name)
      if (static_cast<unsigned char>(c) >= 0x80) part_.flags |= flagUtf8;
    part_.crc = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
    // CRC and sizes stay zero here: the data descriptor after the data carries them.
    std::string header;
    put32(header, localHeaderSig);
    put16(header, version20);
    put16(header, part_.flags);
    put16(header, methodDeflate);
    put16(header, 0);
    put16(header, dosDate1980);
    put32(header, 0);
    put32(header, 0);
    put32(header, 0);
    put16(header, static_cast<std::uint16_t>(name.size()));
    put16(header, 0);
    header += name;
    emit(header);
  }

  void data(std::string_view bytes) {
    if (bytes.empty()) return;
    // The CRC and the size cover the uncompressed bytes; deflateInto counts the compressed ones.
    part_.crc = static_cast<std::uint32_t>(crc32_z(part_.crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    part_.size += bytes.size();
    if (part_.size > zipLimit) tooLarge();
    // zlib only reads from next_in; the cast is there for its non-const pointer type.
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());  // pieces are far below 4 GiB
    deflateInto(Z_NO_FLUSH);
  }

  // Finishing without new input flushes what zlib still holds. An empty part also gets a valid,
  // short deflate stream this way.
  void end() {
    z_.next_in = nullptr;
    z_.avail_in = 0;
    deflateInto(Z_FINISH);
    std::string descriptor;
    put32(descriptor, descriptorSig);
    put32(descriptor, part_.crc);
    put32(descriptor, part_.compressed);
    put32(descriptor, part_.size);
    emit(descriptor);
    // Moves the entry away for the directory; the next begin puts a fresh one in part_.
    entries_.push_back(std::move(part_));
  }

  // Writes one directory record for each part, then the end record. Call it once, after the last
  // part has ended.
  void finish() {
    const std::uint64_t start = written_;
    for (const auto& e : entries_) {
      std::string h;
      put32(h, centralHeaderSig);
      put16(h, version20);  // made by: MS-DOS attributes, zip 2.0
      put16(h, version20);
      put16(h, e.flags);
      put16(h, methodDeflate);
      put16(h, 0);
      put16(h, dosDate1980);
      put32(h, e.crc);
      put32(h, e.compressed);
      put32(h, e.size);
      put16(h, static_cast<std::uint16_t>(e.name.size()));
      put16(h, 0);  // extra field
      put16(h, 0);  // comment
      put16(h, 0);  // disk
      put16(h, 0);  // internal attributes
      put32(h, 0);  // external attributes
      put32(h, e.offset);
      h += e.name;
      emit(h);
    }
    std::string tail;
    put32(tail, endOfDirectorySig);
    put16(tail, 0);
    put16(tail, 0);
    put16(tail, static_cast<std::uint16_t>(entries_.size()));
    put16(tail, static_cast<std::uint16_t>(entries_.size()));
    // The directory's length is what was written since `start`; the tail itself is not emitted yet
    // and so is not counted.
    put32(tail, written_ - start);
    put32(tail, start);
    put16(tail, 0);
    emit(tail);
    // Hands over the rest, which is usually less than a full chunk and would otherwise stay in
    // out_.
    flushOut();
  }

 private:
  struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0, size = 0, offset = 0;
  };
  static constexpr std::size_t outChunk = 16 * 1024;

  // Runs the sink on the encoder's thread. The bytes are valid only during the call, because out_
  // is cleared and reused afterwards.
  void flushOut() {
    if (out_.empty()) return;
    sink_(out_);
    out_.clear();
  }

  // Counts the bytes as written as soon as they enter out_, so offsets are right whether or not
  // the sink has them yet.
  void emit(const std::string& bytes) {
    out_ += bytes;
    written_ += bytes.size();
    if (written_ > zipLimit) tooLarge();
    if (out_.size() >= outChunk) flushOut();
  }

  // Runs deflate over the input set in z_ until it has taken all of it (or, finishing, until the
  // stream ends), collecting its output in out_.
  void deflateInto(int flush) {
    for (;;) {
      const std::size_t used = out_.size();
      // Grows out_ by one chunk for zlib to write into; the resize after the call cuts it back to
      // what was really produced.
      out_.resize(used + outChunk);
      z_.next_out = reinterpret_cast<Bytef*>(out_.data() + used);
      z_.avail_out = static_cast<uInt>(outChunk);
      const int rc = deflate(&z_, flush);
      const std::size_t made = outChunk - z_.avail_out;
      out_.resize(used + made);
      part_.compressed += made;
      written_ += made;
      if (written_ > zipLimit) tooLarge();
      // Z_BUF_ERROR is not treated as a failure: it only means that this call could make no
      // progress, which can happen when the call before filled its output exactly.
      if (rc == Z_STREAM_ERROR) vb::raise(vb::err::ApplicationDefined, "The file could not be written.");
      if (out_.size() >= outChunk) flushOut();
      // Output space left over shows that zlib has nothing more to give for now. If the chunk is
      // full, more may be waiting even though the input is used up, so the loop runs again.
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return;
    }
  }

  PackageWriter::Sink sink_;
  std::string out_;            // bytes not yet handed to the sink
  std::uint64_t written_ = 0;  // bytes of the file so far, out_ included
  z_stream z_{};
  bool zReady_ = false;
  Entry part_;
  std::vector<Entry> entries_;
};

}  // namespace

// What the caller's thread and the worker share. The mutex guards jobs, spares, busy, stopping and
// error; the encoder needs no lock because only the worker uses it.
struct PackageWriter::State {
  // Bounds the memory held when the caller makes pieces faster than they deflate: submit blocks
  // once this many wait.
  static constexpr std::size_t kQueued = 8;  // pieces waiting for the worker, at most

  struct Job {
    enum Kind { Begin, Data, End, Finish } kind;
    std::string bytes;  // the name of a Begin, the text of a Data
  };

  explicit State(Sink sink) : encoder(std::move(sink)) {}

  ZipEncoder encoder;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  std::vector<std::string> spares;  // used pieces' buffers, kept for their capacity
  bool busy = false;
  bool stopping = false;
  std::exception_ptr error;
  std::thread worker;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        // Jobs still queued when stopping is set would be run first; the destructor clears the
        // queue to prevent that.
        changed.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        // Set under the same lock as the pop, so drain cannot find an empty queue while the last
        // job is still running.
        busy = true;
      }
      std::exception_ptr failed;
      {
        std::unique_lock lock(mutex);
        failed = error;
      }
      // After a failure the remaining jobs are taken off the queue but not carried out, since the
      // file is already broken.
      if (!failed) {
        // An exception that left the thread's function would end the process. It is kept here and
        // rethrown on the caller's thread by submit or drain.
        try {
          switch (job.kind) {
            case Job::Begin: encoder.begin(job.bytes); break;
            case Job::Data: encoder.data(job.bytes); break;
            case Job::End: encoder.end(); break;
            case Job::Finish: encoder.finish(); break;
          }
        } catch (...) {
          failed = std::current_exception();
        }
      }
      {
        std::unique_lock lock(mutex);
        if (failed && !error) error = failed;
        // Only buffers of ordinary pieces are kept. The large buffer of a part sent whole is
        // freed, so a big picture does not go on occupying memory.
        if (job.kind == Job::Data && job.bytes.capacity() <= PackageWriter::pieceCapacity && spares.size() < kQueued) {
          job.bytes.clear();
          spares.push_back(std::move(job.bytes));
        }
        busy = false;
      }
      // Worker, submit and drain wait on the same condition variable for different things, so all
      // of them must be woken.
      changed.notify_all();
    }
  }

  // Queues a job while few wait, so that the caller goes on making pieces while the worker deflates
  // the earlier ones, and neither waits on the other for each piece.
  void submit(Job job) {
    std::unique_lock lock(mutex);
    // An error ends the wait as well, so the caller does not block on a queue that no longer
    // matters. The error stays set, and every later call raises it again.
    changed.wait(lock, [&] { return error || jobs.size() < kQueued; });
    if (error) std::rethrow_exception(error);
    jobs.push_back(std::move(job));
    lock.unlock();
    changed.notify_all();
  }

  // Returns an empty string when no used buffer is at hand; handOver then reserves a new one.
  std::string takeSpare() {
    std::unique_lock lock(mutex);
    if (spares.empty()) return {};
    std::string piece = std::move(spares.back());
    spares.pop_back();
    return piece;
  }

  void drain() {
    std::unique_lock lock(mutex);
    // An empty queue is not enough, as the job taken last may still be running.
    changed.wait(lock, [&] { return error || (jobs.empty() && !busy); });
    if (error) std::rethrow_exception(error);
  }
};

PackageWriter::PackageWriter(Sink sink) : s_(std::make_unique<State>(std::move(sink))) {
  text_.reserve(pieceCapacity);
  // Started once State is fully built. The thread holds a pointer to State and not to the writer.
  s_->worker = std::thread([state = s_.get()] { state->run(); });
}

// Without a finish before it, the queued jobs are dropped and the output stays incomplete. The job
// in progress runs to its end, and the join must come before State is destroyed. Errors stored by
// the worker are not raised here.
PackageWriter::~PackageWriter() {
  {
    std::unique_lock lock(s_->mutex);
    s_->stopping = true;
    s_->jobs.clear();
  }
  s_->changed.notify_all();
  s_->worker.join();
}

// Content up to pieceSize is copied into text_ and goes the way of any other write.
void PackageWriter::add(std::string_view name, std::string_view content) {
  begin(name);
  // A whole large part (a picture) goes over in one piece: the caller makes the next parts while
  // it deflates.
  if (content.size() > pieceSize) s_->submit({State::Job::Data, std::string(content)});
  else write(content);
  end();
}

void PackageWriter::begin(std::string_view name) { s_->submit({State::Job::Begin, std::string(name)}); }

void PackageWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Fills text_ to pieceSize at most. A full text_ leaves no room, so the loop depends on spill
    // to empty it.
    const std::size_t room = text_.size() < pieceSize ? pieceSize - text_.size() : 0;
    const std::size_t take = std::min(room, bytes.size());
    text_.append(bytes.data(), take);
    bytes.remove_prefix(take);
    spill();
  }
}

// Trades the full text_ for a used buffer: after the swap `piece` holds the text and text_ holds
// the spare. The reserve allocates only if that spare is too small.
void PackageWriter::handOver() {
  std::string piece = s_->takeSpare();
  piece.swap(text_);
  text_.reserve(pieceCapacity);
  s_->submit({State::Job::Data, std::move(piece)});
}

// Text still collected must go into the queue ahead of the End job, or it would land in the next
// part.
void PackageWriter::end() {
  if (!text_.empty()) handOver();
  s_->submit({State::Job::End, {}});
}

// Waits for the worker, so that on return the sink has received the whole file and any failure has
// been raised here.
void PackageWriter::finish() {
  s_->submit({State::Job::Finish, {}});
  s_->drain();
}

std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts, std::string_view) {
  // The worker appends to this string through the sink. It is declared before the writer, so it
  // outlives the thread, and it is returned only after finish has waited.
  std::string out;
  PackageWriter package([&](std::string_view bytes) { out += bytes; });
  for (const auto& [name, content] : parts) package.add(name, content);
  package.finish();
  return out;
}

// Resolves a relationship target against the folder of the part that names it:
// "../media/image1.png" from "xl/worksheets/sheet1.xml" gives "xl/media/image1.png". The result is
// empty for a target with a colon, such as a web address, for one with a backslash, and for one
// that climbs above the root.
std::string resolvePartName(std::string_view sourcePart, std::string_view target) {
  if (target.empty() || target.find(':') != std::string_view::npos || target.find('\\') != std::string_view::npos) return {};
  std::vector<std::string> segments;
  std::string_view rest = target;
  // A leading slash means the path starts at the package root, so the source's folder is left out.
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
    // Doubled slashes and "." add nothing to the path.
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

// Gives "xl/_rels/workbook.xml.rels" for "xl/workbook.xml". An empty name gives "_rels/.rels", the
// relationships of the package itself.
std::string relationshipsPartOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

}  // namespace ooxml
