#pragma once
// Hands the gatherer's openers the set-up dialogs this library holds.
namespace dayloom {

// Installs the maker of the set-up dialogs; kinds this library does not hold yet stay unavailable
// (the opener reports Can't create object).
void registerSetupDialogs();

}  // namespace dayloom
