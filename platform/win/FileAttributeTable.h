#pragma once
// The Windows attribute bits Linux has no room for (hidden, system, archive, and read-only on
// folders), kept per file in <prefix>/attributes.sqlite so that every process of ours sees them.
// An entry is keyed by the file's host path and remembers the file's identity (its file handle, which
// holds the inode and the inode's generation): a file deleted and created anew by other means does
// not inherit its predecessor's bits, even when it gets the same inode.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace win::attribute_table {

// The stored bits of the file, if any.
std::optional<int> lookup(const std::filesystem::path& host);

// The stored bits of every entry directly inside folder whose identity still matches, by name.
std::map<std::string, int> lookupFolder(const std::filesystem::path& folder);

// Records bits for the file; std::nullopt removes the entry.
void store(const std::filesystem::path& host, std::optional<int> bits);

// The entry of host and of everything below it go (after a delete) or move (after a rename).
void forget(const std::filesystem::path& host);
void move(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace win::attribute_table
