// What the tests of the sixth start-up group's sets and pools share: its routines installed in the base image,
// the hook point, its sink and the memory copy stubbed over the patterned read-only data, and the copies that
// stage a set's items.
#pragma once

#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace data_tables_test {

class Group6Test : public StartupTablesTest {
 protected:
  void SetUp() override {
    StartupTablesTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group6);
    Prepare(guest::addr::DataInitHookPoint, guest::addr::DebugOutputSink, guest::addr::Console_memcpy);
  }

  // The copies of the set's items from their staged records, in item order, after those in `out`.
  static void AddStagedCopies(std::vector<ExpectedCopy>& out, const std::vector<SetRow>& rows) {
    for (const SetRow& r : rows) out.push_back({r.address, r.staged, r.size});
  }
};

}  // namespace data_tables_test
