/*
 * Hands builds a gatherer from the one registered factory, or a default that finds nothing.
 */
#include "addin/builder/AptGatherer.h"

namespace dayloom {
namespace {

class NoAppointments final : public AptGatherer {
 public:
  // The inherited Get_Apts calls this too, so both requests come back without a table.
  vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest&, std::int32_t& maxPerDay) override {
    maxPerDay = 0;
    return vb::Variant();
  }
};

AptGathererFactory& factory() {
  static AptGathererFactory f;
  return f;
}

}  // namespace

void SetAptGathererFactory(AptGathererFactory f) { factory() = std::move(f); }

std::unique_ptr<AptGatherer> MakeAptGatherer() {
  if (factory()) return factory()();
  return std::make_unique<NoAppointments>();
}

}  // namespace dayloom
