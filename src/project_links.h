// The port's public addresses: its source repository, its release service and its sponsor page. The project
// publishes none of them yet, so they are empty: the launcher then shows no link or sponsor button and the update
// check stays off, rather than asking an address that nobody here owns.
#pragma once

namespace pugil {

inline constexpr const char* kSourceRepositoryUrl = "";
inline constexpr const char* kSponsorUrl = "";
// The release service's endpoint for the latest release, and the prefix every release file's address must begin
// with.
inline constexpr const char* kReleaseUrl = "";
inline constexpr const char* kReleaseDownloadUrlPrefix = "";

}  // namespace pugil
