// What the next start of the program finds in its user-data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "src/online/identity.h"

namespace pugil::testing {

// After a program that held the online instance lock of `folder` has gone: the next start takes the lock and signs
// in as the player, with the stored identity, not with a temporary one.
inline void ExpectTheNextStartSignsInAs(const std::filesystem::path& folder, const online::Identity& stored) {
  std::unique_ptr<online::OnlineInstanceLock> next;
  const online::Identity identity = online::ResolveIdentity(folder, next, nullptr, nullptr);
  EXPECT_TRUE(next) << "the instance lock stayed behind";
  EXPECT_FALSE(identity.temporary);
  EXPECT_EQ(identity.friend_code, stored.friend_code);
}

}  // namespace pugil::testing
