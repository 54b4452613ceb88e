#include <utility>

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace vb {

namespace {

// Far beyond any table the product builds; a bound computed from bad data must not exhaust memory.
constexpr long long kMaxElements = 1LL << 26;

long checkedCount(long lower, long upper) {
  const long long count = static_cast<long long>(upper) - lower + 1;
  if (count < 0) raise(err::SubscriptOutOfRange);
  if (count > kMaxElements) raise(err::OutOfMemory);
  return static_cast<long>(count);
}

std::size_t checkedSize(long count1, long count2) {
  const long long n = static_cast<long long>(count1) * count2;
  if (n > kMaxElements) raise(err::OutOfMemory);
  return static_cast<std::size_t>(n);
}

}  // namespace

// An array without elements still has one dimension, as the empty array of Split("") has in VB.
Array::Array() : dims_(1) {}

Array::Array(long lower, long upper) { redim(lower, upper); }

Array::Array(long lower1, long upper1, long lower2, long upper2) { redim(lower1, upper1, lower2, upper2); }

Array Array::of(std::initializer_list<Variant> items) {
  Array a(0, static_cast<long>(items.size()) - 1);
  a.data_.assign(items.begin(), items.end());
  return a;
}

Array Array::of(const std::vector<std::string>& items) {
  Array a(0, static_cast<long>(items.size()) - 1);
  for (std::size_t i = 0; i < items.size(); ++i) a.data_[i] = Variant(items[i]);
  return a;
}

int Array::dimensions() const noexcept { return data_.empty() ? 0 : dims_; }

long Array::LBound(int dim) const {
  if (dim < 1 || dim > dims_) raise(err::SubscriptOutOfRange);
  return lb_[dim - 1];
}

long Array::UBound(int dim) const {
  if (dim < 1 || dim > dims_) raise(err::SubscriptOutOfRange);
  return lb_[dim - 1] + count_[dim - 1] - 1;
}

long Array::size() const noexcept { return static_cast<long>(data_.size()); }

Variant& Array::operator()(long i) { return const_cast<Variant&>(std::as_const(*this)(i)); }

const Variant& Array::operator()(long i) const {
  const long long k = static_cast<long long>(i) - lb_[0];
  if (dims_ != 1 || k < 0 || k >= count_[0]) raise(err::SubscriptOutOfRange);
  return data_[static_cast<std::size_t>(k)];
}

Variant& Array::operator()(long i, long j) { return const_cast<Variant&>(std::as_const(*this)(i, j)); }

const Variant& Array::operator()(long i, long j) const {
  const long long r = static_cast<long long>(i) - lb_[0];
  const long long c = static_cast<long long>(j) - lb_[1];
  if (dims_ != 2 || r < 0 || r >= count_[0] || c < 0 || c >= count_[1]) raise(err::SubscriptOutOfRange);
  return data_[static_cast<std::size_t>(r + c * count_[0])];  // column-major, as VB lays arrays out
}

void Array::redimPreserve(long newUpper) {
  const int last = dims_ - 1;
  const long count = checkedCount(lb_[last], newUpper);
  // Column-major order puts the last dimension outermost, so its elements extend or cut the end.
  data_.resize(last == 0 ? checkedSize(count, 1) : checkedSize(count_[0], count));
  count_[last] = count;
}

void Array::redim(long lower, long upper) {
  const long count = checkedCount(lower, upper);
  std::vector<Variant> fresh(checkedSize(count, 1));
  dims_ = 1;
  lb_[0] = lower;
  count_[0] = count;
  lb_[1] = count_[1] = 0;
  data_.swap(fresh);
}

void Array::redim(long lower1, long upper1, long lower2, long upper2) {
  const long count1 = checkedCount(lower1, upper1);
  const long count2 = checkedCount(lower2, upper2);
  std::vector<Variant> fresh(checkedSize(count1, count2));
  dims_ = 2;
  lb_[0] = lower1;
  count_[0] = count1;
  lb_[1] = lower2;
  count_[1] = count2;
  data_.swap(fresh);
}

}  // namespace vb
